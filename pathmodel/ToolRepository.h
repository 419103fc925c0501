#pragma once

#include "pathmodel/ToolDefinition.h"
#include "pathmodel/Vertex3D.h"

#include <memory>
#include <vector>

class ProjectFileReader;
class ProjectFileWriter;

// The document's tools, numbered from 1, with the rapid-move height and the
// tool-change location.
//
// The table is never empty: it always holds at least the tool "default", so a
// lookup never meets an empty table and never answers null.
class ToolRepository
{
public:
    // createDefault false is meant for a table that is about to be replaced
    // (setTools); until then it still holds the "default" tool.
    explicit ToolRepository(bool createDefault = true);
    ToolRepository(const ToolRepository&) = delete;
    ToolRepository& operator=(const ToolRepository&) = delete;
    ~ToolRepository();

    // Appends a tool with the default values; returns its number (the new count).
    int createNewTool();

    // The tool with this 1-based number; a number out of range gives tool 1.
    ToolDefinition* tool(int number) const;
    int count() const;

    // Replaces the whole table. An empty list leaves the "default" tool in place.
    void setTools(const std::vector<ToolDefinition>& tools);

    double g00Height() const { return g00Height_; }
    void setG00Height(double height) { g00Height_ = height; }
    Vertex3D toolChangeLocation() const { return toolChangeLocation_; }
    void setToolChangeLocation(const Vertex3D& location) { toolChangeLocation_ = location; }

    // Project file: the CTDR block (ToolRepository_file.cpp). read is called
    // after the opening line and replaces the table; a block without tools
    // leaves the "default" tool. A damaged block raises ErrorException naming
    // the line.
    void write(ProjectFileWriter& out) const;
    void read(ProjectFileReader& reader);

private:
    void appendDefaultTool();

    std::vector<std::unique_ptr<ToolDefinition>> tools_;
    double g00Height_ = 1.0;
    Vertex3D toolChangeLocation_;
};
