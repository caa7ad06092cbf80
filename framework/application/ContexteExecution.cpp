/*
 * Picks the identifier of an execution context from sources tried in turn, each one consulted only
 * while the identifier is still empty, and wraps the result in a new context object.
 */
#include "framework/application/ContexteExecution.h"

#include "framework/base/Exception.h"
#include "framework/base/GUID.h"
#include "framework/systeme/LigneDeCommande.h"
#include "platform/chiffrement/Md5.h"
#include "platform/texte/MappageTexte.h"

namespace ql {

String IdentifiantContexteParDefaut() {
  // The path is put in upper case before it is digested, so two spellings that differ only in case
  // give the same identifier.
  const String chemin = platform::MajusculesInvariantes(TLigneDeCommande::ParamStr(0));
  const platform::TEmpreinteMd5 empreinte = platform::EmpreinteMd5(StringVersUtf8(chemin));
  return TGUID::DepuisOctets(empreinte).EnTexte();
}

IPtr<IContexteExecution> CreerContexteExecution(StringView ANomParametre, uint8_t AGenre, StringView AIdentifiant,
                                                bool ADefautSiAbsent, bool AOptionnel) {
  String identifiant(AIdentifiant);
  if (identifiant.empty()) TLigneDeCommande::ValeurParam(ANomParametre, identifiant);
  if (identifiant.empty() && ADefautSiAbsent) identifiant = IdentifiantContexteParDefaut();
  if (identifiant.empty()) {
    if (AOptionnel) return nullptr;
    throw Exception(ChargerChaineRessource(ContexteExecution_RS_SansParametres));
  }
  return Creer<TContexteExecution>(AGenre, identifiant);
}

}  // namespace ql
