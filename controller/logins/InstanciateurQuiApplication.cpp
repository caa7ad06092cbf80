#include "controller/logins/InstanciateurQuiApplication.h"

namespace ql {
namespace {

// The name's form: four version numbers, with the edition's options.
constexpr int32_t kNombreNumerosIdentiteApplication = 4;
constexpr uint32_t kOptionsIdentiteApplication = 18;

}  // namespace

String TQuiApplication::GetIdentite(int32_t) {
  return FInformation ? FInformation->NomApplication(kNombreNumerosIdentiteApplication, kOptionsIdentiteApplication)
                      : String();
}

}  // namespace ql
