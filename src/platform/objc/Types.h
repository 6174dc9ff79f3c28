#pragma once

namespace platform::objc {

struct Object;
class ClassRecord;
struct SelectorRecord;
struct Protocol;

/// An object of the runtime; null is nil, and a message to nil does nothing and answers zero.
using id = Object*;
/// A class record; registered classes live until the process ends.
using Class = ClassRecord*;
/// An interned selector name; equal names give the same pointer.
using SEL = const SelectorRecord*;
/// A method's function, stored untyped: the receiver and the selector first, then the
/// arguments. Messages cast it back to the type its encoding names.
using IMP = void (*)();

} // namespace platform::objc
