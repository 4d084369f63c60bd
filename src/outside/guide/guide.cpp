/*
 * Offers a fixed set of analysis templates, each a named list of statement item labels, and
 * returns the chosen template's labels as one text. ShowGuide runs RunGuide, which asks
 * ChooseTemplate for an index and turns a valid one into ';'-terminated labels. ShowGuide then
 * converts the result to GBK in a static buffer. ChooseTemplate uses the chooser installed for
 * testing when one is set, and otherwise the modal GuideDialog.
 */
#include "outside/guide/guide.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "platform/text/qt_text.h"
#include "platform/text/text.h"
#include "platform/ui/application.h"

namespace vrn::guide {

using vrn::platform::Substitute;
using vrn::platform::Utf8ToQString;

namespace {

constexpr std::string_view kSolvency[] = {"流动资产合计", "流动负债合计", "资产合计", "负债合计"};
constexpr std::string_view kProfitability[] = {"营业收入", "营业成本", "五、净利润"};
constexpr std::string_view kCashflow[]
    = {"经营活动产生的现金流量净额", "投资活动产生的现金流量净额", "筹资活动产生的现金流量净额"};
constexpr std::string_view kExpenses[] = {"销售费用", "管理费用", "研发费用", "财务费用"};
constexpr std::string_view kOperations[] = {"应收账款", "存货", "营业收入", "营业成本"};

// Order matters: the dialog's list rows and the indices ChooseTemplate returns both refer to
// positions in this table.
constexpr GuideTemplate kTemplates[] = {
    {"偿债能力", "流动资产与流动负债、总资产与总负债的对比", kSolvency},
    {"盈利能力", "收入、成本与净利润的走势", kProfitability},
    {"现金流量", "经营、投资、筹资三类活动的现金流量净额", kCashflow},
    {"期间费用", "销售、管理、研发和财务费用的走势", kExpenses},
    {"营运能力", "应收账款、存货与收入、成本的对比", kOperations},
};

TemplateChooser& chooser()
{
    // A function-local static that stays empty until SetTemplateChooserForTesting fills it.
    static TemplateChooser c;
    return c;
}

} // namespace

std::span<const GuideTemplate> GuideTemplates()
{
    return kTemplates;
}

std::string TemplateText(const GuideTemplate& guideTemplate)
{
    std::string text;
    // Every label, the last included, is followed by ';': labels A and B give "A;B;", and no
    // labels give an empty text.
    for (const std::string_view label : guideTemplate.labels) {
        text += label;
        text += ';';
    }
    return text;
}

GuideDialog::GuideDialog(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frm_guide"));
    setWindowTitle(QStringLiteral("向导模板分析"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(QStringLiteral("请选择一个分析模板，模板中的报表项目将显示在图表中："), this);
    layout->addWidget(prompt);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("list_templates"));
    for (const GuideTemplate& t : kTemplates)
        list_->addItem(Utf8ToQString(Substitute("%1（%2）", {t.name, t.description})));
    layout->addWidget(list_);
    labels_ = new QLabel(this);
    labels_->setObjectName(QStringLiteral("label_items"));
    labels_->setWordWrap(true);
    layout->addWidget(labels_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::currentRowChanged, this, [this] { ShowCurrent(); });
    connect(list_, &QListWidget::itemActivated, this, [this] { accept(); });
    // Set after the signal connections, so ShowCurrent fills the item label for the first row at
    // once.
    list_->setCurrentRow(0);
    resize(360, 280);
}

int GuideDialog::ChosenIndex() const
{
    const int row = list_->currentRow();
    // Any row outside the table, including -1 when nothing is current, maps to -1.
    return row >= 0 && row < static_cast<int>(std::size(kTemplates)) ? row : -1;
}

void GuideDialog::ShowCurrent()
{
    const int row = ChosenIndex();
    if (row < 0) {
        labels_->clear();
        return;
    }
    std::string names;
    const auto labels = kTemplates[row].labels;
    for (std::size_t i = 0; i < labels.size(); ++i)
        names += (i == 0 ? "" : "、") + std::string(labels[i]);
    labels_->setText(Utf8ToQString(Substitute("报表项目：%1", {names})));
}

std::optional<int> ChooseTemplate()
{
    // A chooser that has been set replaces the dialog entirely.
    if (const TemplateChooser& c = chooser())
        return c();
    GuideDialog dialog;
    if (dialog.exec() != QDialog::Accepted || dialog.ChosenIndex() < 0)
        return std::nullopt;
    return dialog.ChosenIndex();
}

std::string RunGuide()
{
    const std::optional<int> index = ChooseTemplate();
    // The range is checked again because a test chooser may return any number.
    if (!index || *index < 0 || *index >= static_cast<int>(std::size(kTemplates)))
        return {};
    return TemplateText(kTemplates[*index]);
}

void SetTemplateChooserForTesting(TemplateChooser c)
{
    chooser() = std::move(c);
}

const char* ShowGuide(const char* /*programFolder*/) noexcept
{
    // The caller copies the text at once; it stays here until the next call.
    static std::string buffer;
    // Cleared first, so a failing run returns an empty text and not the previous result.
    buffer.clear();
    vrn::platform::Guarded([] { buffer = vrn::platform::Utf8ToGbk(RunGuide()); });
    return buffer.c_str();
}

} // namespace vrn::guide
