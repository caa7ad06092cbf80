#include "framework/ressources/RessourcesProgramme.h"

#include <map>
#include <string>
#include <utility>

#include "framework/base/Format.h"
#include "platform/boucle/AnnotationsThreads.h"

namespace ql {

namespace {

// The key of a name: ASCII letters in upper case, other bytes as they are.
std::string CleRessourceProgramme(std::string_view ANom) {
  std::string cle(ANom);
  for (char& c : cle)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return cle;
}

// The registered resources of every table; made on first use, so that the
// tables' static registrations may run in any order.
class TRegistreRessourcesProgramme {
 public:
  static TRegistreRessourcesProgramme& Instance() {
    static TRegistreRessourcesProgramme registre;
    return registre;
  }

  void Inscrire(std::span<const TypeRessourceProgramme> ATable) {
    std::map<std::string, std::span<const uint8_t>, std::less<>> nouvelles;
    for (const TypeRessourceProgramme& ressource : ATable) {
      std::string cle = CleRessourceProgramme(ressource.Nom);
      if (!nouvelles.emplace(std::move(cle), ressource.Octets).second) LeverEnDouble(ressource.Nom);
    }
    platform::TPriseMutex prise(FVerrou);
    for (const auto& [cle, octets] : nouvelles)
      if (FRessources.contains(cle)) LeverEnDouble(cle);
    FRessources.merge(nouvelles);
  }

  void Retirer(std::span<const TypeRessourceProgramme> ATable) {
    platform::TPriseMutex prise(FVerrou);
    for (const TypeRessourceProgramme& ressource : ATable) {
      const auto trouvee = FRessources.find(CleRessourceProgramme(ressource.Nom));
      // Only this table's entry: a name it failed to register is another's.
      if (trouvee != FRessources.end() && trouvee->second.data() == ressource.Octets.data()) FRessources.erase(trouvee);
    }
  }

  bool Chercher(std::string_view ACle, std::span<const uint8_t>& AOctets) {
    platform::TPriseMutex prise(FVerrou);
    const auto trouvee = FRessources.find(ACle);
    if (trouvee == FRessources.end()) return false;
    AOctets = trouvee->second;
    return true;
  }

 private:
  [[noreturn]] static void LeverEnDouble(std::string_view ANom) {
    throw EListError(Format(RessourcesProgramme_RS_RessourceEnDouble_S, Utf8VersString(ANom)));
  }

  platform::TMutex FVerrou;
  std::map<std::string, std::span<const uint8_t>, std::less<>> FRessources QL_GARDE_PAR(FVerrou);
};

}  // namespace

TInscriptionRessourcesProgramme::TInscriptionRessourcesProgramme(std::span<const TypeRessourceProgramme> ATable)
    : FTable(ATable) {
  TRegistreRessourcesProgramme::Instance().Inscrire(FTable);
}

TInscriptionRessourcesProgramme::~TInscriptionRessourcesProgramme() {
  TRegistreRessourcesProgramme::Instance().Retirer(FTable);
}

bool TryGetRessourceProgramme(StringView ANom, std::span<const uint8_t>& AOctets) {
  // A name outside ASCII is no resource's: the tables hold ASCII names.
  std::string cle;
  cle.reserve(ANom.size());
  for (const char16_t c : ANom) {
    if (c == 0 || c > 0x7F) return false;
    cle += static_cast<char>(c);
  }
  return TRegistreRessourcesProgramme::Instance().Chercher(CleRessourceProgramme(cle), AOctets);
}

std::span<const uint8_t> RessourceProgramme(StringView ANom) {
  std::span<const uint8_t> octets;
  if (!TryGetRessourceProgramme(ANom, octets))
    throw EResNotFound(Format(RessourcesProgramme_RS_RessourceIntrouvable_S, String(ANom)));
  return octets;
}

}  // namespace ql
