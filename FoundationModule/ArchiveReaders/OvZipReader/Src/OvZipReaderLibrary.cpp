/*
 * Passes OvZipReaderPlugin to the macro that makes an archive reader library.
 */
#include "ArchiveReaders/OvArchiveReaderLibrary.h"
#include "ArchiveReaders/OvZipReader/OvZipReaderPlugin.h"

OV_ARCHIVE_READER_LIBRARY(OvFoundation::OvZipReaderPlugin)
