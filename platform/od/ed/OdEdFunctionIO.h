#pragma once
// OdEdFunctionIO: the parameter a command is given and the result it leaves, for callers that run
// commands as functions.

#include "od/rx/OdRxObject.h"
#include "od/rx/OdSmartPtr.h"

class OdEdFunctionIO : public OdRxObject {
public:
  ODRX_DECLARE_MEMBERS(OdEdFunctionIO);

  virtual void setParam(OdRxObject* pParamObj) = 0;
  virtual OdRxObjectPtr param() = 0;
  virtual void setResult(OdRxObject* pResultObj) = 0;
  virtual OdRxObjectPtr result() = 0;
};
