// Every number field of the window reads what a machinist types the same way
// under every locale and in both languages: the point and the comma are
// decimal signs, digits beyond the field's decimals are rounded, nothing typed
// is dropped, and a text that cannot be taken is kept and marked, never
// swapped for the old value.

#include "WindowTestSupport.h"

#include "app/IntegerSpinBox.h"
#include "app/LanguageOption.h"
#include "app/NumberSpinBox.h"
#include "app/TypedField.h"
#include "pathmodel/ModelTestSupport.h"

#include <QLocale>
#include <QTest>
#include <QTranslator>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A typed text and what it is in a field with two decimals and in a field of
// whole numbers; no value where the text is no number.
struct Typed
{
    const char* text;
    std::optional<double> decimal;
    std::optional<int> whole;
};

const Typed kTyped[] = {
    {"1.5", 1.5, 2},
    {"1,5", 1.5, 2},
    {"-1,5", -1.5, -2},
    {"0,25", 0.25, 0},
    {",5", 0.5, 1},
    {"3.", 3.0, 3},
    {" 12 ", 12.0, 12},
    {"+3", 3.0, 3},
    {"-4", -4.0, -4},
    {"2000", 2000.0, 2000},
    // No group separators: the comma and the point are decimal signs.
    {"1,000", 1.0, 1},
    {"1.000", 1.0, 1},
    // More decimals than the field shows: rounded on the typed digits,
    // half away from zero.
    {"1.5875", 1.59, 2},
    {"3.175", 3.18, 3},
    {"0,375", 0.38, 0},
    {"1,234", 1.23, 1},
    {"1.005", 1.01, 1},
    {"9.995", 10.0, 10},
    {"-0.004", 0.0, 0},
    // Texts that are no number.
    {"1.234,5", {}, {}},
    {"1,234.5", {}, {}},
    {"1 500", {}, {}},
    {"1,5,3", {}, {}},
    {"12a", {}, {}},
    {"1e3", {}, {}},
    {"-", {}, {}},
    {"", {}, {}},
};

// The value each field holds before the text is typed, shown as "7.25" or "7".
constexpr double kBefore = 7.25;
constexpr int kWholeBefore = 7;

class NumberFields : public ::testing::TestWithParam<std::tuple<const char*, bool>>
{
protected:
    ProgramFolder folder;
    ScriptedPrompter prompter;
};

// Types the text into the field as a user does and ends it with Return.
void type(QAbstractSpinBox* field, const QString& text)
{
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}

// A text the field does not take stays as typed, marked with the reason,
// and the value stays; Escape shows the value again.
void expectKeptAndMarked(QAbstractSpinBox* field, const QString& typed, const QString& before)
{
    auto* typedField = dynamic_cast<TypedField*>(field);
    ASSERT_NE(typedField, nullptr);
    EXPECT_EQ(field->text(), typed);
    EXPECT_TRUE(typedField->isMarked());
    EXPECT_FALSE(field->toolTip().isEmpty());
    EXPECT_EQ(field->toolTip(), typedField->problem());
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), before);
    EXPECT_FALSE(typedField->isMarked());
    EXPECT_TRUE(field->toolTip().isEmpty());
}

TEST_P(NumberFields, ReadTheSameTextsAsTheSameValues)
{
    const auto [localeName, german] = GetParam();
    const QLocale before;
    QLocale::setDefault(QLocale(QLatin1String(localeName)));
    QTranslator qtTexts;
    QTranslator translator;
    if (german) {
        const QString compiled = QStringLiteral(DXFVANTOR_ICONS_DIR "/dxfvantor_de_DE.qm");
        if (!QFile::exists(compiled)) {
            QLocale::setDefault(before);
            GTEST_SKIP() << "the translations were not built (lrelease missing)";
        }
        ASSERT_TRUE(QFile::copy(compiled, folder.path("icons/dxfvantor_de_DE.qm")));
        installTranslations(translator, qtTexts, QStringLiteral("de_DE"));
        ASSERT_FALSE(translator.isEmpty());
    }
    {
        DxfReaderAppWidget window;
        window.show();
        // A contour chosen in pocketing mode opens every field of the path
        // generator.
        ChainAdmWidget* panel = window.administrationPanel();
        const QModelIndex part = panel->addImported(makeSquare(0, 0, 10), true);
        selectInTree(window, panel->model()->index(0, 0, part));
        panel->findChild<QCheckBox*>()->setChecked(true);

        const QList<QAbstractSpinBox*> fields = window.findChildren<QAbstractSpinBox*>();
        // Path generator 5, tool page 5, tool-change location 3, point
        // editor 3, G-code panel 3.
        ASSERT_EQ(fields.size(), 19);
        for (QAbstractSpinBox* field : fields) {
            auto* decimal = qobject_cast<NumberSpinBox*>(field);
            auto* whole = qobject_cast<IntegerSpinBox*>(field);
            // The page's class tells the fields without a name apart enough.
            const QString name =
                QString::fromLatin1(field->parentWidget()->metaObject()->className()) + " " +
                (field->objectName().isEmpty() ? QString::number(fields.indexOf(field))
                                               : field->objectName());
            ASSERT_TRUE(decimal != nullptr || whole != nullptr)
                << name.toStdString() << " is no field of the program's own";
            ASSERT_TRUE(field->isEnabled()) << name.toStdString();
            for (const Typed& t : kTyped) {
                SCOPED_TRACE(std::string(localeName) + (german ? " German, " : " English, ") +
                             name.toStdString() + ", typed \"" + t.text + "\"");
                if (decimal != nullptr) {
                    decimal->setValue(kBefore);
                    type(decimal, QLatin1String(t.text));
                    const bool taken = t.decimal && *t.decimal >= decimal->minimum() &&
                                       *t.decimal <= decimal->maximum();
                    const double held = taken ? *t.decimal : kBefore;
                    EXPECT_EQ(decimal->value(), held);
                    if (taken)
                        EXPECT_EQ(decimal->text(), QString::number(held, 'f', 2));
                    else
                        expectKeptAndMarked(decimal, QLatin1String(t.text), QStringLiteral("7.25"));
                } else {
                    whole->setValue(kWholeBefore);
                    type(whole, QLatin1String(t.text));
                    const bool taken =
                        t.whole && *t.whole >= whole->minimum() && *t.whole <= whole->maximum();
                    const int held = taken ? *t.whole : kWholeBefore;
                    EXPECT_EQ(whole->value(), held);
                    if (taken)
                        EXPECT_EQ(whole->text(), QString::number(held));
                    else
                        expectKeptAndMarked(whole, QLatin1String(t.text), QStringLiteral("7"));
                }
            }
        }
    }
    QLocale::setDefault(before);
}

INSTANTIATE_TEST_SUITE_P(LocalesAndLanguages, NumberFields,
                         ::testing::Combine(::testing::Values("C", "en_US", "de_DE"),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             const char* locale = std::get<0>(info.param);
                             return std::string(locale[0] == 'C' ? "C" : locale) +
                                    (std::get<1>(info.param) ? "_German" : "_English");
                         });

} // namespace
