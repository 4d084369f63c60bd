// LibraryDialogs: answering a library's own file dialog, text prompts and message boxes.
#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vrn::test {

// Answers the library's own dialogs from inside their modal loops, whichever comes next: the
// file dialog with `file`, each text prompt with the next of `answers`, each message box
// with OK; notes what each asked. After `kLimitMs` every window is closed, so that a dialog
// nobody answers fails the test instead of hanging it.
class LibraryDialogs {
public:
    LibraryDialogs()
    {
        clock_.start();
        QObject::connect(&poll_, &QTimer::timeout, [this] { answerShown(); });
        poll_.start(5);
    }

    QString file;
    std::deque<QString> answers;
    std::vector<std::string> fileCaptions;
    std::vector<std::string> prompts;
    std::vector<std::string> boxes;
    std::vector<QMessageBox::Icon> icons;

private:
    static constexpr int kLimitMs = 20000;

    void answerShown()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible()
                    && (top->inherits("QFileDialog") || top->inherits("QInputDialog")
                        || top->inherits("QMessageBox")))
                    w = top;
        }
        if (clock_.elapsed() > kLimitMs) {
            ADD_FAILURE() << "a dialog of the library was left unanswered";
            for (QWidget* top : QApplication::topLevelWidgets())
                top->close();
            clock_.restart();
            return;
        }
        if (!w || !w->isVisible() || w == answered_)
            return;
        answered_ = w;
        if (auto* dialog = qobject_cast<QFileDialog*>(w)) {
            fileCaptions.push_back(dialog->windowTitle().toStdString());
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept"); // a protected slot
        } else if (auto* prompt = qobject_cast<QInputDialog*>(w)) {
            prompts.push_back(prompt->labelText().toStdString());
            if (answers.empty()) {
                prompt->reject();
                return;
            }
            prompt->setTextValue(answers.front());
            answers.pop_front();
            prompt->accept();
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            boxes.push_back(box->text().toStdString());
            icons.push_back(box->icon());
            box->button(QMessageBox::Ok)->click();
        } else {
            answered_ = nullptr;
        }
    }

    QTimer poll_;
    QElapsedTimer clock_;
    QPointer<QWidget> answered_;
};

} // namespace vrn::test
