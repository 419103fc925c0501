// The texts the program writes for a table of drawings stay byte for byte what
// they were: the project file of each imported drawing and its G-code program
// in every dialect, with and without the template, line numbers and relative
// arc centres. The digests of these texts are recorded in
// golden/output-digests.txt; readers and writers may be reworked for speed,
// but must never change a byte.
//
// When a change of the texts is intended, record the table again:
//   DXFVANTOR_RECORD_OUTPUTS=tests/gcode/golden/output-digests.txt test_output_texts
// and review the difference of the recorded table with the change.

#include "GCodeTestSupport.h"
#include "bench/LargeDrawing.h"
#include "dxf/DXFSampleFiles.h"
#include "pathmodel/ErrorException.h"
#include "pathmodel/PathDataModel.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolDefinition.h"
#include "support/DxfImport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

const std::filesystem::path kSamples = std::filesystem::path(DXFVANTOR_SHARED_DIR) / "dxf-samples";
const char* const kDigests = DXFVANTOR_SOURCE_DIR "/tests/gcode/golden/output-digests.txt";

// Ids come from a process-wide counter, so they are numbered anew in the order
// they first appear; the lists' references to them follow.
QByteArray withIdsInOrder(const QByteArray& text)
{
    static const QRegularExpression idLine(QStringLiteral("^( *(?:ID|PPENTRY) )(\\d+)$"),
                                           QRegularExpression::MultilineOption);
    QHash<QString, int> numbers;
    QString result = QString::fromUtf8(text);
    QString out;
    out.reserve(result.size());
    qsizetype last = 0;
    for (auto it = idLine.globalMatch(result); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString id = match.captured(2);
        if (!numbers.contains(id)) {
            const int next = static_cast<int>(numbers.size());
            numbers.insert(id, next);
        }
        out += QStringView(result).mid(last, match.capturedStart(2) - last);
        out += QString::number(numbers.value(id));
        last = match.capturedEnd(2);
    }
    out += QStringView(result).mid(last);
    return out.toUtf8();
}

// A drawing with what the default and block names are made of: a block with a
// name beyond ASCII, instances of it, and curves of every kind.
void writeNamedDrawing(const std::string& path)
{
    using benchdrawing::group;
    std::ofstream out(path, std::ios::binary);
    group(out, "0", "SECTION");
    group(out, "2", "BLOCKS");
    group(out, "0", "BLOCK");
    group(out, "2",
          "Flansch \xC3\x98"
          "20 \xE2\x80\x93 Stahl");
    group(out, "10", 5.0);
    group(out, "20", 2.0);
    group(out, "0", "CIRCLE");
    group(out, "10", 5.0);
    group(out, "20", 2.0);
    group(out, "40", 1.0 / 3.0);
    benchdrawing::line(out, 5.0, 2.0, 15.125, 2.0);
    group(out, "0", "ENDBLK");
    group(out, "0", "ENDSEC");
    group(out, "0", "SECTION");
    group(out, "2", "ENTITIES");
    for (int i = 0; i < 3; ++i) {
        group(out, "0", "INSERT");
        group(out, "2",
              "Flansch \xC3\x98"
              "20 \xE2\x80\x93 Stahl");
        group(out, "10", 100.0 * i + 0.1);
        group(out, "20", -7.3e-7);
        group(out, "50", 30.0 * i);
    }
    benchdrawing::line(out, 0.1, 0.2, 1e6 + 0.3, 0.2);
    benchdrawing::line(out, 1e6 + 0.3, 0.2, 1e6 + 0.3, 1234.56789);
    benchdrawing::arc(out, 1e-9, 0.0, 2.0 / 3.0, 10.0, 350.0, false);
    group(out, "0", "ELLIPSE");
    group(out, "10", 3.0);
    group(out, "20", 4.0);
    group(out, "11", 8.0);
    group(out, "21", 2.0);
    group(out, "40", 0.5);
    group(out, "41", 1.0);
    group(out, "42", 5.0);
    group(out, "0", "POINT");
    group(out, "10", -0.00004);
    group(out, "20", 0.00006);
    group(out, "0", "ENDSEC");
    group(out, "0", "EOF");
}

struct Drawing
{
    std::string name;
    std::string path; // empty when the drawing is not here
};

std::vector<Drawing> drawings()
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("dxfvantor-output-texts-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    std::vector<Drawing> list;
    const std::string named = (folder / "named.dxf").string();
    writeNamedDrawing(named);
    list.push_back({"generated-named", named});
    static const benchdrawing::LargeDrawing cells(600, (folder / "cells.dxf").string());
    list.push_back({"generated-cells", cells.path()});

    for (const std::string& sample : dxfsamples::sampleFiles()) {
        if (!sample.empty()) {
            list.push_back({sample, (dxfsamples::kSamples / sample).string()});
        }
    }
    return list;
}

void makeToolPaths(PathPrimitive* p)
{
    if (p->isCollection()) {
        for (PathPrimitive* child : p->children()) {
            makeToolPaths(child);
        }
    } else if (p->isPath()) {
        p->translate(Vertex3D(0, 0, -1.9));
        p->setTool(1, 0.85);
        p->setTopLevelToolPath(true);
        p->setWorkSafeDepth(-0.5);
    }
}

// Imports as "Import DXF" does, then makes every path of every part a tool
// path of tool 1 below the surface, so that the programs hold every kind of
// move.
void importAsToolPaths(PathDataModel& model, const std::string& path)
{
    importDxf(model, path);
    ToolRepository& tools = *model.toolRepository();
    tools.setG00Height(7.5);
    tools.setToolChangeLocation(Vertex3D(10, 20, 30.25));
    tools.tool(1)->setScDepth(0.75);
    tools.tool(1)->setSpindleSpeed(16000.0);
    for (PathPrimitive* part : model.root()->children()) {
        makeToolPaths(part);
    }
}

QByteArray program(PathDataModel& model, Dialect dialect, bool variant, GCodeConfig* config)
{
    GCodeSettings settings = exampleSettings(variant ? config : nullptr);
    settings.ijkRelative = variant ? 1 : 0;
    settings.showLineNumbers = variant;
    settings.firstLine = 10;
    ToolRepository* tools = model.toolRepository();
    const std::unique_ptr<GCodePainterBasic> painter = makePainter(dialect, tools, settings);
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    for (const PathPrimitive* part : model.root()->children()) {
        part->paint(painter.get(), tools, model.root(), {}, 2);
    }
    painter->moveAtSafeHeight(Vertex3D(0, 0, 0), false);
    return painter->finishProgram().toUtf8();
}

// "<drawing> <text>" -> "<bytes> <sha256>"
using Digests = std::map<std::string, std::string>;

Digests readDigests()
{
    Digests digests;
    std::ifstream in(kDigests);
    std::string key;
    std::string text;
    std::string digest;
    while (in >> key >> text) {
        std::string bytes;
        in >> bytes >> digest;
        digests[key + ' ' + text] = bytes + ' ' + digest;
    }
    return digests;
}

std::string digestOf(const QByteArray& text)
{
    return std::to_string(text.size()) + ' ' +
           QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex().toStdString();
}

TEST(OutputTexts, ProjectAndProgramTextsAreUnchanged)
{
    GCodeConfig config(DXFVANTOR_SOURCE_DIR "/icons/config.cfg");
    const char* record = std::getenv("DXFVANTOR_RECORD_OUTPUTS");
    const Digests expected = readDigests();
    Digests actual;
    bool anySample = false;
    for (const Drawing& drawing : drawings()) {
        SCOPED_TRACE(drawing.name);
        anySample = anySample || drawing.name.rfind("generated", 0) != 0;
        std::vector<std::pair<std::string, QByteArray>> texts;
        try {
            PathDataModel model;
            importAsToolPaths(model, drawing.path);
            texts.emplace_back("project", withIdsInOrder(ProjectFile::toText(model)));
            const char* const dialects[] = {"plain", "mach3", "emc2"};
            for (int d = 0; d < 3; ++d) {
                for (bool variant : {false, true}) {
                    texts.emplace_back(std::string(dialects[d]) + (variant ? "-numbered" : ""),
                                       program(model, static_cast<Dialect>(d), variant, &config));
                }
            }
        } catch (const ErrorException& e) {
            texts.emplace_back("refused", QByteArray::fromStdString(e.message()));
        }
        for (const auto& [kind, text] : texts) {
            const std::string key = drawing.name + ' ' + kind;
            actual[key] = digestOf(text);
            if (record != nullptr) {
                continue;
            }
            const auto it = expected.find(key);
            if (it == expected.end()) {
                ADD_FAILURE() << "no digest recorded for " << key;
                continue;
            }
            if (it->second != actual[key]) {
                const std::string dump =
                    (std::filesystem::temp_directory_path() / (drawing.name + "." + kind)).string();
                std::ofstream(dump, std::ios::binary).write(text.constData(), text.size());
                ADD_FAILURE() << key << " changed; the new text is in " << dump;
            }
        }
    }
    if (record != nullptr) {
        std::ofstream out(record);
        for (const auto& [key, digest] : actual) {
            out << key << ' ' << digest << '\n';
        }
        GTEST_SKIP() << "recorded " << actual.size() << " digests in " << record;
    }
    if (!anySample) {
        std::cout << "The shared drawings are absent (" << dxfsamples::kSamples
                  << "); only the generated drawings were compared." << std::endl;
    }
}

} // namespace
