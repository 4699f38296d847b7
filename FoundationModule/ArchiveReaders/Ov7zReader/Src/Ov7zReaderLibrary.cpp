/*
 * Gives the plug-in's library its load entry and its `getPlugin` function.
 */
#include "ArchiveReaders/Ov7zReader/Ov7zReaderPlugin.h"
#include "ArchiveReaders/OvArchiveReaderLibrary.h"

OV_ARCHIVE_READER_LIBRARY(OvFoundation::Ov7zReaderPlugin)
