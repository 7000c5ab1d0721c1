// The Bigfile archive: a packed, compressed or scrambled set of data files.
#pragma once

#include "Base/System/utils.h"

class Bigfile;

// The archives that are open, in the order they were opened. The file layer
// searches them in this order.
using ArchiveList = List<Bigfile>;
extern ArchiveList gOpenArchives;
