#pragma once
// The DXF writer and reader as the database reaches them: the DXF layer sits above the database,
// so it installs them here when it starts; writeFile with the DXF save type calls the writer, and
// the xref manager reads referenced DXF drawings through the reader.

class OdDbDatabase;
class OdStreamBuf;
class OdString;

// Writes the whole database to the stream as DXF with the given number of significant digits,
// and commits the stream when it is a file written beside its target. Throws OdError.
using OdDbDxfWriteFunc = void (*)(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision);

// Installs the writer (null removes it); safe to call from any thread, and again.
void odDbSetDxfWriter(OdDbDxfWriteFunc writer);
// The installed writer, or null when the DXF layer has not started.
OdDbDxfWriteFunc odDbDxfWriter();

// Reads the DXF file into the initialised database. Throws OdError.
using OdDbDxfReadFunc = void (*)(OdDbDatabase* pDb, const OdString& path);

void odDbSetDxfReader(OdDbDxfReadFunc reader);
// The installed reader, or null when the DXF layer has not started.
OdDbDxfReadFunc odDbDxfReader();
