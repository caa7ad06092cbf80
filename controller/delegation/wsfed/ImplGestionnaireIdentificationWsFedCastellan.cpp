/*
 * Maps a WS-Federation token to a user record in three stages: read the unique identifier claim,
 * find the table number it belongs to, and build the login result from that record. The identifier
 * decides first; the name claims are read only when it is unknown and RechercheParIdentite is set.
 * A user found by name is linked to the identifier as the last step, once the record has been read
 * and the result built.
 */
#include "controller/delegation/wsfed/ImplGestionnaireIdentificationWsFedCastellan.h"

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/cas/GestionnaireIdentificationCas.h"
#include "controller/delegation/saml/InterpreteursSamlAssertion.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "security/login/IdentificationUtilisateur.h"

namespace ql {

namespace {
// The name index's comparison level of the lookup by identity.
constexpr int32_t kNiveauComparaisonIdentiteWsFed = 0;
}  // namespace

IPtr<IResultatIdentification> TGestionnaireIdentificationSamlKX::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  const auto informations = InterfaceExigee<IInformationsIdentificationUtilisateurSaml>(AInformations);
  const TDocumentDOM jeton = informations->GetJetonSaml();
  if (!jeton) throw EArgumentException(ChargerChaineRessource(InterpreteursSamlAssertion_RS_VersionInconnue));
  const IPtr<IInterpreteurSamlAssertion> interpreteur = TFabriqueInterpreteurSamlAssertion::GetInterpreteur(*jeton);
  const String identifiant = ValeurAttribut(*interpreteur, auwfIdentifiantUnique);

  // Without an open user base nobody is recognised.
  TBaseXiUTI* base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
  if (base == nullptr) return nullptr;
  const TXiUtilisateur& utilisateurs = *base->GetTable<TXiUtilisateur>();
  const TXiIdSourceIdentifiant& sources = *base->GetTable<TXiIdSourceIdentifiant>();

  // Zero means that no user carries the identifier. The lookup and the later Creer both wrap it in
  // TypeLoginOffusque; if they differed, a recorded link would not be found at the next login.
  uint32_t numero = sources.GetNumeroUtilisateur(SI_WsFed, TypeLoginOffusque(identifiant));
  bool aLier = false;
  if (numero == 0) {
    if (!ParamAuthWsFed().RechercheParIdentite) {
      Journaliser(ChargerChaineRessource(ImplGestionnaireIdentificationWsFedCastellan_RS_AucunUtilisateur));
      return nullptr;
    }
    const String nom = ValeurAttribut(*interpreteur, auwfNom);
    const String prenom = ValeurAttribut(*interpreteur, auwfPrenom);
    std::vector<uint32_t> candidats;
    size_t pris = 0;
    // Homonyms already linked for SI_WsFed are counted, not kept. With three homonyms of which two
    // are linked, pris is 2 and the one left in candidats is chosen.
    for (const uint32_t homonyme : utilisateurs.ChercherNumerosParNomPrenom(nom, prenom, kNiveauComparaisonIdentiteWsFed)) {
      if (sources.ChercherNumero(homonyme, SI_WsFed) != 0)
        ++pris;
      else
        candidats.push_back(homonyme);
    }
    // Names cannot separate two free homonyms, so the login fails instead of linking the
    // identifier to an arbitrary one.
    if (candidats.size() > 1)
      throw Exception(Format(ImplGestionnaireIdentificationWsFedCastellan_RS_PlusieursHomonymes_SS, nom, prenom));
    if (candidats.empty()) {
      if (pris > 0)
        throw Exception(Format(ImplGestionnaireIdentificationWsFedCastellan_RS_IdentifiantDifferent_S, identifiant));
      return nullptr;
    }
    numero = candidats.front();
    aLier = true;
  }
  TypeUtilisateur utilisateur;
  // An unreadable record ends here, before the link is written.
  if (!utilisateurs.LireArticle(numero, utilisateur)) return nullptr;
  // The login steps and sessions name a user by its ident, not by its
  // place in the table.
  const uint32_t ident = utilisateur.Ident;
  IPtr<IResultatIdentification> resultat =
      Creer<TResultatIdentificationSaml>(0, ident, ident, ident, TexteIdentiteUtilisateurCas(utilisateurs, numero),
                                         utilisateur.SecretAuthentification, RRL_LoginOk);
  if (aLier) {
    uint32_t cree = 0;
    // The link takes numero, the place in the table, as the lookups above do, and not the ident
    // given to the result.
    GetServiceIdSourceIdentifiant(*base)->Creer(numero, SI_WsFed, TypeLoginOffusque(identifiant), cree);
  }
  return resultat;
}

}  // namespace ql
