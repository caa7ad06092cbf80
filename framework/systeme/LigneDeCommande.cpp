/*
 * Answers questions about the command line from one list of parameters, either the process's own
 * or one put in place by a simulation. Every lookup goes through Parametres, which chooses the
 * list, and ParametreA, which checks the position. Both lists end before the first "--", so what
 * follows it is never seen as a switch.
 */
#include "framework/systeme/LigneDeCommande.h"

#include "framework/boucle/BouclePrincipale.h"
#include "platform/systeme/ParametresProcessus.h"

namespace ql {

namespace {

// Points into the current simulation object, which owns the list; null means that the process's
// own parameters are used.
const std::vector<String>* GParametresSimules = nullptr;

// The process's parameters, read once, cut at the first "--".
const std::vector<String>& ParametresProcessus() {
  static const std::vector<String> parametres = [] {
    std::vector<String> resultat;
    for (const std::string& parametre : platform::ParametresProcessus()) {
      if (parametre == "--") break;
      resultat.push_back(Utf8VersString(parametre));
    }
    return resultat;
  }();
  return parametres;
}

const std::vector<String>& Parametres() {
  return GParametresSimules != nullptr ? *GParametresSimules : ParametresProcessus();
}

// The parameter at a position, or null past the ends.
const String* ParametreA(int32_t APosition) {
  const std::vector<String>& parametres = Parametres();
  // The negative test must precede the cast, which would turn -1 into a huge index.
  if (APosition < 0 || static_cast<size_t>(APosition) >= parametres.size()) return nullptr;
  return &parametres[static_cast<size_t>(APosition)];
}

// The parameters before the first "--" of a simulated list.
std::vector<String> CouperAuSeparateur(std::vector<String> AParametres) {
  for (size_t i = 0; i < AParametres.size(); ++i) {
    if (AParametres[i] == u"--") {
      AParametres.resize(i);
      break;
    }
  }
  return AParametres;
}

}  // namespace

int32_t TLigneDeCommande::ParamCount() {
  const size_t nombre = Parametres().size();
  // Position 0 is not counted, so the last valid position equals the count; the empty list is
  // handled apart because 0 - 1 would wrap around.
  return nombre == 0 ? 0 : static_cast<int32_t>(nombre - 1);
}

String TLigneDeCommande::ParamStr(int32_t APosition) {
  const String* parametre = ParametreA(APosition);
  return parametre != nullptr ? *parametre : String();
}

bool TLigneDeCommande::IemeParametreEst(int32_t APosition, StringView ANom) {
  const String* parametre = ParametreA(APosition);
  // Requiring the name's length plus one also guarantees a first character for front().
  // "-Contexte" and "/Contexte" match "Contexte"; "--Contexte" and "-contexte" do not.
  if (parametre == nullptr || parametre->size() != ANom.size() + 1) return false;
  const char16_t marque = parametre->front();
  return (marque == u'-' || marque == u'/') && StringView(*parametre).substr(1) == ANom;
}

bool TLigneDeCommande::ParametrePresent(StringView ANom) {
  for (int32_t position = 0; position <= ParamCount(); ++position) {
    if (IemeParametreEst(position, ANom)) return true;
  }
  return false;
}

bool TLigneDeCommande::ValeurParam(StringView ANom, String& AValeur) {
  for (int32_t position = 0; position <= ParamCount(); ++position) {
    if (IemeParametreEst(position, ANom)) {
      // The first occurrence wins and the next parameter is taken as it is, even if it looks like
      // a switch. A switch in last position still answers true, with an empty value.
      AValeur = ParamStr(position + 1);
      return true;
    }
  }
  AValeur.clear();
  return false;
}

TSimulationLigneDeCommande::TSimulationLigneDeCommande(std::vector<String> AParametres)
    : FParametres(CouperAuSeparateur(std::move(AParametres))), FPrecedents(GParametresSimules) {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // The address of a member is published, so the object must stay in place while it is active.
  GParametresSimules = &FParametres;
}

TSimulationLigneDeCommande::~TSimulationLigneDeCommande() {
  QL_VERIFIER_THREAD_PRINCIPAL();
  // Restores the list found at construction, so nested simulations must end in the reverse order
  // of their creation.
  GParametresSimules = FPrecedents;
}

}  // namespace ql
