# The options dialog and its pages, and the dialog state store.
target_sources(orvane_ui PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/CAdvancedPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CAdvancedPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CCheckListPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CCheckListPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CColorButton.cpp ${CMAKE_CURRENT_LIST_DIR}/CColorButton.h
  ${CMAKE_CURRENT_LIST_DIR}/CConfigurationDlg.cpp ${CMAKE_CURRENT_LIST_DIR}/CConfigurationDlg.h
  ${CMAKE_CURRENT_LIST_DIR}/CContentsPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CContentsPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CDisplayPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CDisplayPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CDragDropPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CDragDropPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CExplorerPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CExplorerPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CFeaturePage.cpp ${CMAKE_CURRENT_LIST_DIR}/CFeaturePage.h
  ${CMAKE_CURRENT_LIST_DIR}/CFilterPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CFilterPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CGeneralPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CGeneralPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CListDisplayPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CListDisplayPage.h
  ${CMAKE_CURRENT_LIST_DIR}/COptionPage.cpp ${CMAKE_CURRENT_LIST_DIR}/COptionPage.h
  ${CMAKE_CURRENT_LIST_DIR}/COptionsPanel.cpp ${CMAKE_CURRENT_LIST_DIR}/COptionsPanel.h
  ${CMAKE_CURRENT_LIST_DIR}/CSaveStateInDialog.cpp ${CMAKE_CURRENT_LIST_DIR}/CSaveStateInDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/CPanePage.cpp ${CMAKE_CURRENT_LIST_DIR}/CPanePage.h
  ${CMAKE_CURRENT_LIST_DIR}/CThumbnailPage.cpp ${CMAKE_CURRENT_LIST_DIR}/CThumbnailPage.h
  ${CMAKE_CURRENT_LIST_DIR}/CWindowStylePage.cpp ${CMAKE_CURRENT_LIST_DIR}/CWindowStylePage.h
)
