// TFrm_message: the launcher's top-most wait notice, shown while update files download.
#pragma once

#include <QWidget>
#include <string>

class QLabel;

// The launcher's borderless notice that stays on top while files are downloaded.
class TFrm_message : public QWidget {
    Q_OBJECT
public:
    explicit TFrm_message(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The one instance, created hidden at start.
extern TFrm_message* Frm_message;

// Mode 0 hides the window, 1 shows it, 2 sets the text (UTF-8); 1 and 2 repaint at once,
// because the caller then blocks the window thread in a download. Other modes do nothing.
void ShowWaitMessage(const std::string& text, int mode);

inline constexpr const char* kWaitMessageInitialText = "正在处理，请稍等...";
