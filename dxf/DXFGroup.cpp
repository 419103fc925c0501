/*
 * Views each owned group with its code number from dxfGroupCode and its value in place.
 */
#include "dxf/DXFGroup.h"

DXFGroupViewList viewsOf(const DXFGroupList& groups)
{
    DXFGroupViewList views;
    views.reserve(groups.size());
    for (const DXFGroup& group : groups) {
        views.push_back({dxfGroupCode(group.code), group.value});
    }
    return views;
}
