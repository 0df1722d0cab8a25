// The native of com.torv.i18n.MessageFormatter: a text of the runtime's
// language resources (port/locale.h) as a String. The texts live in the
// port's memory for the whole process, so the String is made from them in
// place.
#include <cstdint>

#include "core/natives/native_services.h"
#include "port/locale.h"

extern "C" {

// The text of category and id without its trailing unit; null (0) when the
// resources have none, "<unknown>" for a refused category or number.
std::uint32_t KRX_os_getLocalizedString(std::int32_t category, std::int32_t id) {
  torv::port::LocalizedText text = torv::port::systemResources().text(category, id);
  switch (text.lookup) {
    case torv::port::TextLookup::Found:
      return Torv_NewStringFromChars(reinterpret_cast<const std::uint16_t*>(text.units.data()),
                                     static_cast<std::int32_t>(text.units.size() - 1));
    case torv::port::TextLookup::Missing:
      return 0;
    case torv::port::TextLookup::Refused:
      break;
  }
  return Torv_NewStringUTF("<unknown>");
}

}  // extern "C"
