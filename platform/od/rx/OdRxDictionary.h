#pragma once
// OdRxDictionary: objects by name (case-sensitive keys), kept in insertion order. Device
// properties are one: variant values (OdRxVariantValue) under the property names. Subclasses may
// override the members to give some keys a meaning of their own. Not synchronised: one thread
// at a time.

#include <unordered_map>
#include <vector>

#include "od/base/OdString.h"
#include "od/base/OdTypes.h"
#include "od/rx/OdRxDictionaryIterator.h"
#include "od/rx/OdRxObject.h"

class OdRxDictionary : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdRxDictionary);

  // The object under key; null when there is none.
  virtual OdRxObjectPtr getAt(const OdString& key) const;
  // Stores pObject under key (a null object is a valid value); returns what it replaced.
  virtual OdRxObjectPtr putAt(const OdString& key, OdRxObject* pObject);
  virtual bool has(const OdString& key) const;
  // Removes the entry; returns its object, null when there was no entry.
  virtual OdRxObjectPtr remove(const OdString& key);
  virtual OdUInt32 numEntries() const;
  virtual OdRxDictionaryIteratorPtr newIterator() const;

private:
  std::vector<OdRxDictionaryIterator::Entry> m_entries;
  std::unordered_map<OdString, std::size_t> m_index;  // key -> position in m_entries
};

using OdRxDictionaryPtr = OdSmartPtr<OdRxDictionary>;

// A new, empty, counted dictionary.
OdRxDictionaryPtr odrxCreateRxDictionary();
