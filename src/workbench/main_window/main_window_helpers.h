// Helpers the main window's source files share: texts, panel colours and the timer switch.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string_view>

#include "workbench/statements/statement_tables.h"

namespace vrn::workbench::main_window {

using vrn::statements::StatementKind;

inline const QColor kDesignPanelColour(0xC2, 0xD5, 0xED);

// Switching a timer on that already runs changes nothing, and a timer whose interval is 0
// (or less) never fires, where a Qt timer would fire at every pass of the event loop.
inline void SwitchTimerOn(QTimer& timer)
{
    if (timer.interval() > 0 && !timer.isActive())
        timer.start();
}

inline QString q(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

inline QString statementTitle(StatementKind kind)
{
    const std::string_view title = vrn::statements::StatementTitle(kind);
    return QString::fromUtf8(title.data(), static_cast<qsizetype>(title.size()));
}

// The edit button's caption in browse mode.
inline QString browseCaption(StatementKind kind)
{
    return q("修改%1").arg(statementTitle(kind));
}

inline void setPanelColour(QWidget* panel, const QColor& colour)
{
    panel->setAutoFillBackground(true);
    QPalette p = panel->palette();
    p.setColor(QPalette::Window, colour);
    panel->setPalette(p);
}

} // namespace vrn::workbench::main_window
