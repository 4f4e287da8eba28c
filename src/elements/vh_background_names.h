#pragma once
// The names of a storey's background files: the folder "VhBackgrounds" beside the document, and
// a file per background reference named from the storey's and the reference's handles. The
// background command and the import's storey backgrounds name their files alike, so that the
// document's clean-up knows both.

#include "od/base/OdString.h"
#include "od/db/OdDbObjectId.h"

// The folder beside the document and the extension of every background file.
inline constexpr char16_t kBackgroundFolder[] = u"VhBackgrounds";
inline constexpr char16_t kBackgroundExtension[] = u"bkgr";

// "VhBackgrounds\VHLevel<L>_VHRefObj<R>.bkgr" with both handles in full decimal, and blockName
// "[VHLevel<L>_VHRefObj<R>]" (the external-reference block's name and the image dictionary key).
// Empty texts when either id is null.
OdString makeBackgroundFileName(const OdDbObjectId& levelId, const OdDbObjectId& refId, OdString& blockName);
