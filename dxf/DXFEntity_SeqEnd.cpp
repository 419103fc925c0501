/*
 * Creates the SEQEND entity; its parse() reads no group at all, not even the common ones.
 */
#include "dxf/DXFEntity_SeqEnd.h"

DXFEntity_SeqEnd::DXFEntity_SeqEnd() : DXFEntity(kType) {}

std::unique_ptr<DXFEntity> DXFEntity_SeqEnd::create(DXFGroupRange groups)
{
    return createParsed<DXFEntity_SeqEnd>(groups);
}

void DXFEntity_SeqEnd::parse(DXFGroupRange) {}
