#pragma once

#include "pathmodel/ClaimedIds.h"
#include "pathmodel/PathPrimitive.h"
#include "pathmodel/ProjectFileReader.h"
#include "pathmodel/ToolPathList.h"
#include "pathmodel/ToolRepository.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <memory>

class PathDataModel;
class ProjectFileWriter;

// What a project file holds, read and checked as a whole; nothing of it has
// reached a document yet (PathDataModel::loadProject takes it over).
struct ProjectContent
{
    // The first line is not "VERSION_INFO": a file of an older version,
    // written without tools.
    bool outdated = false;
    // Empty when the file has none; such a file gets the repair of its lists.
    QString versionText;
    // The saved root, whose children are the parts; null without a primitive
    // block, which leaves the document's parts in place.
    std::unique_ptr<PathPrimitive> tree;
    // The id of every primitive of the saved tree: none below the saved root
    // may be the id of the root that takes the parts.
    ClaimedIds ids;
    // The line where the saved tree claims id, 0 where it does not. The lines
    // are not kept while reading: only an error names one, and the file is
    // read again for it, from text when the whole of it was held, else from
    // the file, kept open.
    int lineClaiming(unsigned id) const;
    TreeOrigin treeOrigin;
    QByteArray text;
    std::unique_ptr<QIODevice> file;
    // Null without a tool block, which leaves the document's tools in place.
    std::unique_ptr<ToolRepository> tools;
    // The block instances left out, each with its line: those that took
    // their part beyond the bounds on what it places.
    QStringList leftOut;
    // Without a list block the document's lists stay as they are.
    bool hasLists = false;
    ToolPathList::Lists lists;
};

// The project file "*.vnt": "VERSION_INFO", the version text, then the blocks
// of the document root, the tool table and the tool-path lists. Written in
// UTF-8 with numbers in the shortest form that reads back exactly.
class ProjectFile
{
public:
    static QString versionText();

    // The whole file as written for this document.
    static QByteArray toText(const PathDataModel& model);
    static void write(ProjectFileWriter& out, const PathDataModel& model);
    // Writes through a temporary file that replaces the old one only once
    // everything has been written: a failed save raises ErrorException and
    // leaves an existing file untouched.
    static void save(const PathDataModel& model, const QString& fileName);

    // Reads and checks a whole file. A file that cannot be read or is damaged
    // raises ErrorException naming the line; no document is touched either
    // way. Damaged includes a part the document could not hold and block
    // instances that nest too deep or in a cycle for the walks of the tree.
    // An instance that takes its part beyond the bounds on what it places is
    // left out instead, and said in leftOut.
    // After a successful read no new primitive takes an id of the file.
    static ProjectContent parse(const QByteArray& bytes);
    static ProjectContent parse(ProjectFileReader& reader);
    static ProjectContent read(const QString& fileName);
};
