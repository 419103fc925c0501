/*
 * Builds a tool from its name, cutting values and view colour, storing each one as given without
 * any checks.
 */
#include "pathmodel/ToolDefinition.h"

ToolDefinition::ToolDefinition(const QString& name, double scDepth, double feed,
                               double plungeRampLen, double spindleSpeed, const QColor& renderColor)
    : name_(name), scDepth_(scDepth), feed_(feed), plungeRampLen_(plungeRampLen),
      spindleSpeed_(spindleSpeed), renderColor_(renderColor)
{
}
