#pragma once
// The getter and setter of one plain field of a settings object, with the object's read and write
// checks: VH_SETTING_ACCESSORS(VhCadSettings, bool, isOrthoOn, setOrthoOn, f_.orthoOn) defines
// both members the class declared.

#define VH_SETTING_ACCESSORS(Class, Type, Getter, Setter, member) \
  Type Class::Getter() const {                                    \
    assertReadEnabled();                                          \
    return member;                                                \
  }                                                               \
  void Class::Setter(Type value) {                                \
    assertWriteEnabled();                                         \
    member = value;                                               \
  }
