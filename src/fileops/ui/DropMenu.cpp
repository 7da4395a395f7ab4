#include "DropMenu.h"

#include <QMenu>

namespace dropmenu {

filecmd::Effect Ask(QWidget* parent, const QPoint& globalPos, bool canMove, filecmd::Effect suggested) {
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("dropMenu"));
    QAction* copy = menu.addAction(QStringLiteral("여기에 복사(&C)"));
    QAction* move = menu.addAction(QStringLiteral("여기로 이동(&M)"));
    QAction* link = menu.addAction(QStringLiteral("여기에 바로 가기 만들기(&S)"));
    move->setEnabled(canMove);
    menu.setDefaultAction(suggested == filecmd::Effect::Link              ? link
                          : suggested == filecmd::Effect::Move && canMove ? move
                                                                          : copy);
    menu.addSeparator();
    menu.addAction(QStringLiteral("취소"));
    QAction* chosen = menu.exec(globalPos);
    return chosen == copy   ? filecmd::Effect::Copy
           : chosen == move ? filecmd::Effect::Move
           : chosen == link ? filecmd::Effect::Link
                            : filecmd::Effect::None;
}

} // namespace dropmenu
