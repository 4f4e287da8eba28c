#pragma once
// VhSimpleDocument: a preview drawing for the host's dialogs, without levels, commands, layers
// set-up or callbacks, shown in small views on host windows and saved when the host asks. It
// owns its views: destroying it deletes those still attached.

#include <unordered_set>

#include "od/base/OdString.h"
#include "od/db/OdDbDatabase.h"
#include "od/ed/OdEdBaseIO.h"
#include "vhcad/vh_preview.h"

class OdRxClass;
class VhSimpleView;

class VhSimpleDocument : public OdEdBaseIO {
public:
  VhSimpleDocument();
  ~VhSimpleDocument() override;
  VhSimpleDocument(const VhSimpleDocument&) = delete;
  VhSimpleDocument& operator=(const VhSimpleDocument&) = delete;

  void addRef() override {}
  void release() override {}
  long numRefs() const override { return 1; }

  // No command runs on a preview: text is empty, prompts go nowhere, points are refused.
  OdString getString(const OdString& prompt, int options, OdEdInputTracker* pTracker) override;
  void putString(const OdString& text) override;
  OdGePoint3d getPoint(const OdString& prompt, int options, OdEdPointTracker* pTracker) override;
  OdUInt32 getKeyState() override { return 0; }
  virtual bool reservedPredicate() const { return false; }
  virtual OdRxClass* databaseClass() const;

  // Back end of vhSimpleDocument_Create: null with the reason in errorBuffer.
  static VhSimpleDocument* vhCreateDocument(const OdString& path, vhChar* errorBuffer);
  // The drawing at path, recovered when damaged; a new one for an empty or missing path.
  virtual void vhInitDocument(const OdString& path);
  // Writes the drawing through the platform's safe replace: a failed save keeps the old file.
  bool vhSave(const OdString& path, OdDb::SaveType type, OdDb::DwgVersion version, vhChar* errorBuffer);
  VhSimpleView* vhCreateView(const vhPreviewViewData& record, const vhPreviewRect* rect, vhChar* errorBuffer);
  // Takes a view out of the document's set (its destructor calls this).
  void forgetView(VhSimpleView* view);
  bool holdsView(const void* view) const;

  OdDbDatabase* database() const { return database_.get(); }
  std::size_t numViews() const { return views_.size(); }

private:
  std::unordered_set<VhSimpleView*> views_;
  OdDbDatabasePtr database_;
  bool destroying_ = false;
};
