#pragma once
// OdDbMemoryFiler: a filer over a byte buffer, little-endian. It writes into its own buffer or
// reads from one (its own or a borrowed span). Ids are filed either as stub references (snapshots
// and copies inside one process) or as handles (the drawing file), with a hook that may translate
// each id read (cloning) and one that sees each id written (reference scans).
//
// Reading past the end, a string longer than what is left, or an id of another kind than the
// one written throws OdError, so that a damaged record is refused instead of half-read.

#include <functional>
#include <vector>

#include "od/db/OdDbDwgFiler.h"

class OdDbMemoryFiler : public OdDbDwgFiler {
public:
  enum IdMode { kIdsAsStubs, kIdsAsHandles };
  using IdReader = std::function<OdDbObjectId(OdUInt64 token, IdKind kind)>;
  using IdObserver = std::function<void(const OdDbObjectId& id, IdKind kind)>;

  OdDbMemoryFiler(OdDb::FilerType type, OdDbDatabase* database, IdMode mode = kIdsAsStubs)
      : m_type(type), m_database(database), m_idMode(mode) {}

  OdDb::FilerType filerType() const override { return m_type; }
  OdDbDatabase* database() const override { return m_database; }
  OdDb::DwgVersion dwgVersion() const override { return m_version; }
  void setDwgVersion(OdDb::DwgVersion v) { m_version = v; }

  // --- buffer
  const std::vector<OdUInt8>& buffer() const { return m_own; }
  std::vector<OdUInt8> takeBuffer() { return std::move(m_own); }
  // Reads from a copy-free view of bytes that outlive the reads.
  void attach(const OdUInt8* data, std::size_t size);
  void attach(const std::vector<OdUInt8>& data) { attach(data.data(), data.size()); }
  void rewind() { m_pos = 0; }
  // Overwrites 4 bytes already written (a length filled in after what it counts).
  void patchUInt32(std::size_t at, OdUInt32 value);
  void reserve(std::size_t n) { m_own.reserve(n); }
  // Moves past n bytes; eEndOfFile when fewer are left.
  void skip(std::size_t n);
  std::size_t tell() const { return m_pos; }
  std::size_t size() const { return m_readData ? m_readSize : m_own.size(); }
  bool atEnd() const { return m_pos >= size(); }
  std::size_t bytesLeft() const override { return m_pos >= size() ? 0 : size() - m_pos; }
  void clear() {
    m_own.clear();
    m_readData = nullptr;
    m_readSize = 0;
    m_pos = 0;
  }

  // Resolves handles (kIdsAsHandles) or stub tokens into ids; the default maps handles through
  // the filer's database without creating stubs and stubs as they are.
  void setIdReader(IdReader reader) { m_idReader = std::move(reader); }
  void setIdObserver(IdObserver observer) { m_idObserver = std::move(observer); }

  bool rdBool() override { return rdUInt8() != 0; }
  OdInt8 rdInt8() override { return static_cast<OdInt8>(rdUInt8()); }
  OdUInt8 rdUInt8() override;
  OdInt16 rdInt16() override;
  OdInt32 rdInt32() override;
  OdInt64 rdInt64() override;
  double rdDouble() override;
  OdString rdString() override;
  void rdBytes(void* buffer, OdUInt32 numBytes) override;
  OdGePoint2d rdPoint2d() override;
  OdGePoint3d rdPoint3d() override;
  OdGeVector2d rdVector2d() override;
  OdGeVector3d rdVector3d() override;
  OdDbObjectId rdSoftOwnershipId() override { return readId(kSoftOwnership); }
  OdDbObjectId rdHardOwnershipId() override { return readId(kHardOwnership); }
  OdDbObjectId rdSoftPointerId() override { return readId(kSoftPointer); }
  OdDbObjectId rdHardPointerId() override { return readId(kHardPointer); }

  void wrBool(bool value) override { wrUInt8(value ? 1 : 0); }
  void wrInt8(OdInt8 value) override { wrUInt8(static_cast<OdUInt8>(value)); }
  void wrUInt8(OdUInt8 value) override { m_own.push_back(value); }
  void wrInt16(OdInt16 value) override { put(&value, sizeof value); }
  void wrInt32(OdInt32 value) override { put(&value, sizeof value); }
  void wrInt64(OdInt64 value) override { put(&value, sizeof value); }
  void wrDouble(double value) override { put(&value, sizeof value); }
  void wrString(const OdString& value) override;
  void wrBytes(const void* buffer, OdUInt32 numBytes) override;
  void wrPoint2d(const OdGePoint2d& p) override;
  void wrPoint3d(const OdGePoint3d& p) override;
  void wrVector2d(const OdGeVector2d& v) override;
  void wrVector3d(const OdGeVector3d& v) override;
  void wrSoftOwnershipId(const OdDbObjectId& id) override { writeId(id, kSoftOwnership); }
  void wrHardOwnershipId(const OdDbObjectId& id) override { writeId(id, kHardOwnership); }
  void wrSoftPointerId(const OdDbObjectId& id) override { writeId(id, kSoftPointer); }
  void wrHardPointerId(const OdDbObjectId& id) override { writeId(id, kHardPointer); }

private:
  void put(const void* data, std::size_t n);
  void get(void* data, std::size_t n);
  const OdUInt8* readBase() const { return m_readData ? m_readData : m_own.data(); }
  void writeId(const OdDbObjectId& id, IdKind kind);
  OdDbObjectId readId(IdKind kind);

  OdDb::FilerType m_type;
  OdDbDatabase* m_database;
  IdMode m_idMode;
  OdDb::DwgVersion m_version = OdDb::kDHL_CURRENT;
  std::vector<OdUInt8> m_own;
  const OdUInt8* m_readData = nullptr;
  std::size_t m_readSize = 0;
  std::size_t m_pos = 0;
  IdReader m_idReader;
  IdObserver m_idObserver;
};
