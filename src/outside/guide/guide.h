// GuideDialog and the guide export: fixed templates of line items that the workbench charts.
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QListWidget;
class QLabel;

// The guided template analysis behind show_guide: a few fixed sets of line items that the
// workbench marks for its chart. Texts are UTF-8 inside; the export returns GBK.
namespace vrn::guide {

struct GuideTemplate {
    std::string_view name;
    std::string_view description;
    std::span<const std::string_view> labels; // exact line-item labels of the statement grids
};

std::span<const GuideTemplate> GuideTemplates();

// The labels, each followed by ";".
std::string TemplateText(const GuideTemplate& guideTemplate);

// The modal chooser: one list entry per template and the labels of the current one.
class GuideDialog : public QDialog {
    Q_OBJECT
public:
    explicit GuideDialog(QWidget* parent = nullptr);
    // Index of the chosen template, -1 when none is selected.
    int ChosenIndex() const;
    QListWidget* List() const { return list_; }
    QLabel* Labels() const { return labels_; }

private:
    void ShowCurrent();
    QListWidget* list_ = nullptr;
    QLabel* labels_ = nullptr;
};

// Runs the chooser; nullopt when cancelled.
std::optional<int> ChooseTemplate();

// The text show_guide returns, UTF-8: the chosen template's TemplateText, "" when cancelled.
std::string RunGuide();

// Seam: tests choose (index or nullopt) instead of the dialog; empty restores it.
using TemplateChooser = std::function<std::optional<int>()>;
void SetTemplateChooserForTesting(TemplateChooser chooser);

// What the export does: RunGuide, converted to GBK into a buffer of the library that stays
// valid until the next call.
const char* ShowGuide(const char* programFolder) noexcept;

} // namespace vrn::guide
