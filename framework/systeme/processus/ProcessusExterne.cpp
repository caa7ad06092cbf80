/*
 * Runs one child process to its end or to the time limit, inside a single platform call wrapper,
 * so that a failure at whichever step leaves by the same route.
 */
#include "framework/systeme/processus/ProcessusExterne.h"

#include <optional>
#include <string>

#include "framework/base/ExceptionSysteme.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/systeme/ProcessusEnfant.h"

namespace ql {

int32_t LancerProcessusExterneEtAttendre(const String& AProgramme, const std::vector<String>& AArguments,
                                         int32_t ADelaiMs) {
  return AppelerPlateforme([&]() -> int32_t {
    const std::string programme = StringVersUtf8(AProgramme);
    std::vector<std::string> arguments{programme};
    for (const String& argument : AArguments) arguments.push_back(StringVersUtf8(argument));
    platform::TProcessusEnfant processus(programme, arguments);
    // The input is closed before the wait: a program that reads it should meet its end, not block
    // until the time-out.
    processus.FermerEntree();
    if (processus.ErreurLancement() != 0) {
      processus.Attendre();
      throw platform::ErreurPlateforme("CreateProcess", processus.ErreurLancement());
    }
    // An empty optional means the time ran out; exit code 0 is a value like another.
    const std::optional<int> code = processus.AttendreAuPlus(ADelaiMs);
    if (!code) {
      processus.Tuer();
      return kCodeSortieDelaiDepasse;
    }
    return *code;
  });
}

}  // namespace ql
