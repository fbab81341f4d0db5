// SPDX-License-Identifier: MIT
#include "Vyjimka.h"

#include "Text.h"

namespace zorvan {

Exception::Exception(std::u16string zprava) : FZprava(std::move(zprava)), FUtf8(NaUtf8(FZprava)) {}

}  // namespace zorvan
