#include "storage/diskMgr.h"

diskMgr::diskMgr(QObject* parent)
    : QObject(parent)
{
}

void diskMgr::checkAvailableSpace()
{
}
