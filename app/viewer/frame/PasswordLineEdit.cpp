/*
 * Ties a checkable action inside the field to its echo mode: checked shows the text, unchecked
 * masks it, and the icon follows.
 */
#include "frame/PasswordLineEdit.h"

#include <QAction>
#include <QRegularExpressionValidator>

PasswordLineEdit::PasswordLineEdit(QWidget* parent)
    : LxViewer::LxLineEdit(parent),
      m_echoAction(new QAction(QIcon(QStringLiteral(":/resources/icons/passwordStatus/hide.png")), QString(), this))
{
    m_echoAction->setCheckable(true);
    addAction(m_echoAction, QLineEdit::TrailingPosition);
    connect(m_echoAction, &QAction::toggled, this, [this](bool checked) {
        setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
        m_echoAction->setIcon(QIcon(checked ? QStringLiteral(":/resources/icons/passwordStatus/show.png")
                                            : QStringLiteral(":/resources/icons/passwordStatus/hide.png")));
    });
    // The action starts unchecked without emitting toggled, so the masked mode is set directly to
    // agree with it.
    setEchoMode(QLineEdit::Password);
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("(^[\\x00-\\x7F]{1,8}$)")), this));
}
