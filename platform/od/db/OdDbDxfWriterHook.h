#pragma once
// The DXF writer as the database reaches it: the DXF layer sits above the database, so it
// installs its writer here when it starts, and writeFile with the DXF save type calls it.

class OdDbDatabase;
class OdStreamBuf;

// Writes the whole database to the stream as DXF with the given number of significant digits,
// and commits the stream when it is a file written beside its target. Throws OdError.
using OdDbDxfWriteFunc = void (*)(const OdDbDatabase* pDb, OdStreamBuf* pStream, int precision);

// Installs the writer (null removes it); safe to call from any thread, and again.
void odDbSetDxfWriter(OdDbDxfWriteFunc writer);
// The installed writer, or null when the DXF layer has not started.
OdDbDxfWriteFunc odDbDxfWriter();
