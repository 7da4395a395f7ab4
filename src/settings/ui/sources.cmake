# The options dialog and its pages.
target_sources(orvane_ui PRIVATE
)
