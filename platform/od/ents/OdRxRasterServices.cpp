/*
 * Turns an image path into a raster image or null, and puts the module that does so within reach
 * of the dynamic linker. A static initializer registers a factory when the program loads, and an
 * explicit call can do the same. Both take one routine, which counts an earlier registration as
 * success.
 */
#include "od/ents/OdRxRasterServices.h"

#include <exception>

#include "od/ents/OdRasterImageFile.h"
#include "od/rx/OdRxDynamicLinker.h"
#include "od/rx/OdRxObjectImpl.h"

namespace {

class OdRxRasterServicesImpl : public OdRxRasterServices {
public:
  OdGiRasterImagePtr loadRasterImage(const OdString& path) override {
    try {
      OdSmartPtr<OdRasterImageBuffer> image = OdRasterImageBuffer::createObject();
      OdResult r = image->load(path);
      // Only a failure to open earns the second try; a file that opens but does not decode is
      // refused at once.
      if (r == eFileAccessErr && path.find(u'\\') >= 0) {
        OdString slashed = path;
        slashed.replace(u'\\', u'/');
        r = image->load(slashed);
      }
      if (r != eOk) return OdGiRasterImagePtr();
      return OdGiRasterImagePtr(image);
    } catch (const std::exception&) {
      return OdGiRasterImagePtr();  // out of memory while decoding
    }
  }
};

OdRxModulePtr makeModule() {
  return OdRxModulePtr(static_cast<OdRxModule*>(new OdRxObjectImpl<OdRxRasterServicesImpl>), kOdRxObjAttach);
}

bool registerModule() {
  const OdResult r =
      OdRxDynamicLinker::instance().registerBuiltInModule(OdString(kOdRasterServicesModuleName), makeModule);
  return r == eOk || r == eAlreadyRegistered;
}

[[maybe_unused]] const bool g_registered = registerModule();

}  // namespace

void odRasterServicesInitialize() { registerModule(); }
