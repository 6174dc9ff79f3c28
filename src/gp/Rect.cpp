#include "gp/Rect.h"

#include <ostream>

namespace Qor::GP {

// Prints the rectangle as (left,top)-(right,bottom), for example (0,0)-(10,5).
std::ostream& operator<<(std::ostream& out, const Rect& r)
{
    return out << '(' << r.left << ',' << r.top << ")-(" << r.right << ',' << r.bottom << ')';
}

} // namespace Qor::GP
