/*
 * Keeps the remembered paths, the tool-change location and the rapid-move height in members,
 * loaded from a SettingsStore by the constructor and written back by the destructor. Each value is
 * stored as text under its own key, and load and save walk the same keys. The three NC paths use
 * one key per dialect slot. A store that is readable but still empty is filled at once with the
 * in-memory defaults through createKey.
 */
#include "app/ProgramSettings.h"

#include <QtGlobal>

#include <cmath>

namespace {

const QString kProjectFile = QStringLiteral("VNTFILE0");
const QString kDxfFile = QStringLiteral("DXFFILE0");
const QString kNcFiles[3] = {QStringLiteral("NCBFILE0"), QStringLiteral("NCBFILE1"),
                             QStringLiteral("NCBFILE2")};
const QString kToolChangeLocation = QStringLiteral("TOOLCHANGELOC");
const QString kG00Height = QStringLiteral("G00HEIGHT");

// Folds any dialect outside 0..2 into slot 0, so ncFile(7) and ncFile(-1) both give the first path
// and the array is never indexed out of range.
int dialectSlot(int dialect)
{
    return dialect < 0 || dialect > 2 ? 0 : dialect;
}

// An absent key leaves path untouched, so the member keeps its current value instead of being
// cleared.
void readPath(const SettingsStore& store, const QString& name, QString& path)
{
    if (const auto text = store.readText(name))
        path = *text;
}

} // namespace

ProgramSettings::ProgramSettings() : ProgramSettings(SettingsStore()) {}

ProgramSettings::ProgramSettings(const SettingsStore& store) : store_(store)
{
    load();
}

ProgramSettings::~ProgramSettings()
{
    save();
}

QString ProgramSettings::ncFile(int dialect) const
{
    return ncFiles_[dialectSlot(dialect)];
}

void ProgramSettings::setNcFile(const QString& path, int dialect)
{
    ncFiles_[dialectSlot(dialect)] = path;
}

bool ProgramSettings::load()
{
    if (!store_.isReadable())
        return false;
    // A readable store with no keys yet gets the current values written, and load then reports
    // whether that write succeeded.
    if (!store_.exists())
        return createKey();

    readPath(store_, kProjectFile, projectFile_);
    readPath(store_, kDxfFile, dxfFile_);
    for (int dialect = 0; dialect < 3; ++dialect)
        readPath(store_, kNcFiles[dialect], ncFiles_[dialect]);

    const auto location = store_.readText(kToolChangeLocation);
    // An absent location falls back to a default-constructed Vertex3D.
    toolChangeLocation_ = location ? vertexFromString(*location) : Vertex3D();

    // Without a usable height every rapid move of the next program would
    // cross at the stock surface, so a damaged value keeps the safe default.
    const auto height = store_.readText(kG00Height);
    bool ok = false;
    // Blanks around the text are trimmed first, so " 2.5 " gives 2.5; an infinite or NaN result is
    // rejected along with text that is not a number.
    const double value = height ? height->trimmed().toDouble(&ok) : 0.0;
    if (ok && std::isfinite(value)) {
        g00Height_ = value;
    } else {
        g00Height_ = kDefaultG00Height;
        if (height)
            qWarning("The stored rapid-move height (G00HEIGHT) \"%s\" is not a number; using %g.",
                     qUtf8Printable(*height), kDefaultG00Height);
        else
            qWarning("No rapid-move height (G00HEIGHT) is stored; using %g.", kDefaultG00Height);
    }
    return true;
}

bool ProgramSettings::save()
{
    QList<QPair<QString, QString>> values;
    values.append({kProjectFile, projectFile_});
    values.append({kDxfFile, dxfFile_});
    for (int dialect = 0; dialect < 3; ++dialect)
        values.append({kNcFiles[dialect], ncFiles_[dialect]});
    values.append({kToolChangeLocation, vertexToString(toolChangeLocation_)});
    values.append({kG00Height, numberToString(g00Height_)});
    return store_.writeTexts(values);
}

bool ProgramSettings::createKey()
{
    return save();
}
