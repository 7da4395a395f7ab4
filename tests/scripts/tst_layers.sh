#!/bin/bash
# The layers hold: no source of orvane_base, orvane_platform or orvane_core includes a Qt Widgets
# header, every source file under a ui/ folder is built into orvane_ui, and what Kelpwick shares
# with Orvane (orvane_base, kelpwick_core) links neither Qt Widgets, GraphicsMagick nor the rest of
# the platform layer, so that Kelpwick stays small.
# Usage: tst_layers.sh SRC_DIR LISTS_DIR QTWIDGETS_INCLUDE_DIR
# LISTS_DIR holds base.txt, platform.txt, core.txt and ui.txt (each target's sources, one a
# line) and orvane_base.links and kelpwick_core.links (the libraries each links, one a line).
set -u
src=$1 lists=$2 widgets=$3
failed=0

absolute() { # a source of a target as an absolute path
    case $1 in /*) echo "$1" ;; *) echo "$src/$1" ;; esac
}

[ -d "$widgets" ] || { echo "no Qt Widgets headers in $widgets"; exit 2; }
for lib in base platform core; do
    [ -s "$lists/$lib.txt" ] || { echo "no source list for orvane_$lib"; exit 2; }
    while IFS= read -r f; do
        [ -n "$f" ] || continue
        f=$(absolute "$f")
        # #include <QWidget>, <QtWidgets/QWidget>, <QtWidgets>
        while IFS= read -r header; do
            # A bare name counts when only Widgets has it (QAction, say, lives in QtGui).
            bare=$header
            [ "$header" = QtWidgets ] || [ "${header#QtWidgets/}" != "$header" ] && bare=""
            if [ -z "$bare" ] ||
                { [ -e "$widgets/$bare" ] && [ ! -e "$widgets/../QtGui/$bare" ] && [ ! -e "$widgets/../QtCore/$bare" ]; }; then
                echo "orvane_$lib: ${f#$src/} includes the Widgets header <$header>"
                failed=1
            fi
        done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*<\([^>]*\)>.*/\1/p' "$f")
    done < "$lists/$lib.txt"
done

for target in orvane_base kelpwick_core; do
    [ -s "$lists/$target.links" ] || { echo "no link list for $target"; exit 2; }
    while IFS= read -r lib; do
        case $lib in
        *Widgets* | *GM* | *GraphicsMagick* | orvane_platform | orvane_core | orvane_ui)
            echo "$target links $lib"
            failed=1
            ;;
        esac
    done < "$lists/$target.links"
done

declare -A inUi
while IFS= read -r f; do
    [ -n "$f" ] && inUi[$(absolute "$f")]=1
done < "$lists/ui.txt"
while IFS= read -r f; do
    if [ -z "${inUi[$f]:-}" ]; then
        echo "${f#$src/} lies in a ui/ folder but is not built into orvane_ui"
        failed=1
    fi
done < <(find "$src" -path '*/ui/*' -type f \( -name '*.cpp' -o -name '*.h' \) | sort)

[ $failed = 0 ] && echo "layers hold"
exit $failed
