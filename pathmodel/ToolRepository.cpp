/*
 * Keeps the tools as owned heap objects numbered from 1, so a ToolDefinition pointer handed out by
 * tool stays valid while tools are appended. setTools rebuilds the whole table and refills it with
 * the default when given nothing, which keeps the table non-empty for the fallback in tool.
 */
#include "pathmodel/ToolRepository.h"

#include <QObject>

namespace {

ToolDefinition defaultValues(const QString& name)
{
    return ToolDefinition(name, 10.0, 100.0, 0.0, 100.0, QColor(Qt::black));
}

} // namespace

ToolRepository::ToolRepository(bool createDefault)
{
    // Without the default the table would be empty until it is replaced, and
    // every lookup in between would have nothing to answer.
    Q_UNUSED(createDefault);
    appendDefaultTool();
}

ToolRepository::~ToolRepository() = default;

void ToolRepository::appendDefaultTool()
{
    tools_.push_back(std::make_unique<ToolDefinition>(defaultValues(QObject::tr("default"))));
}

// The name counts the tools already there, so with one tool the new one is called "Tool 1" and
// gets number 2.
int ToolRepository::createNewTool()
{
    const int before = count();
    tools_.push_back(
        std::make_unique<ToolDefinition>(defaultValues(QObject::tr("Tool %1").arg(before))));
    return count();
}

ToolDefinition* ToolRepository::tool(int number) const
{
    // Relies on the table never being empty: both the constructor and setTools leave at least one
    // tool, so front is always there.
    if (number < 1 || number > count()) {
        return tools_.front().get();
    }
    return tools_[static_cast<std::size_t>(number - 1)].get();
}

int ToolRepository::count() const
{
    return static_cast<int>(tools_.size());
}

void ToolRepository::setTools(const std::vector<ToolDefinition>& tools)
{
    std::vector<std::unique_ptr<ToolDefinition>> replacement;
    replacement.reserve(tools.size());
    for (const ToolDefinition& t : tools) {
        replacement.push_back(std::make_unique<ToolDefinition>(t));
    }
    tools_ = std::move(replacement);
    if (tools_.empty()) {
        appendDefaultTool();
    }
}
