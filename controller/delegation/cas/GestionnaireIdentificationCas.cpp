/*
 * Finds the user behind a CAS identification request and builds the result from that user's
 * record, by two routes. For a validated answer, the CAS identifier is looked up directly, with a
 * search by name as a possible fallback that also records the identifier on the user. For a
 * challenge, no identifier is received: the stored identifiers are tried one after another as
 * keys. Both routes fetch the current base at each call and give nothing when there is none.
 */
#include "controller/delegation/cas/GestionnaireIdentificationCas.h"

#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "controller/delegation/cas/I_InformationsIdentificationUtilisateurCas.h"
#include "controller/delegation/cas/InformationsIdentificationUtilisateurCas.h"
#include "framework/base/Format.h"
#include "security/chiffrement/ChiffreurSymetrique.h"

namespace ql {

namespace {

// The display-name format of the identity text.
constexpr uint8_t kFormatNomIdentite = 5;
// The name index's comparison level of the first-connection lookup.
constexpr int32_t kNiveauComparaisonHomonymes = 0;

// Gives the not-found failures one shared title; the error code and the message tell them apart.
TExceptionCas ErreurNonTrouve(TypeErreurCAS AErreur, StringView AMessage, TypeJournalisationEchecCASCP& AJournal) {
  return TCASUtilitaire::CreerExceptionErreurCAS(
      ChargerChaineRessource(GestionnaireIdentificationCas_RS_UtilisateurNonTrouve), AErreur, AMessage, AJournal);
}

}  // namespace

String TexteIdentiteUtilisateurCas(const TXiUtilisateur& ATable, uint32_t ANumero) {
  return Format(GestionnaireIdentificationCas_RS_Identite_SS, ATable.GetNomAffiche(ANumero, kFormatNomIdentite),
                ATable.GetLogin(ANumero).GetValeur());
}

IPtr<IResultatIdentification> TGestionnaireIdentificationSamlCas::IdentifierDepuisVecteur(const TypeVecteurIdentite&) {
  throw ENotSupportedException(ChargerChaineRessource(GestionnaireIdentificationCas_RS_IdentifierSamlCas2));
}

IPtr<IResultatIdentification> TGestionnaireIdentificationSamlCasCastellan::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  const auto informations = InterfaceExigee<IInformationsIdentificationUtilisateurSamlCas>(AInformations);
  const TNoeudDOM validation = informations->GetValidation();
  const bool saml = informations->GetSaml();
  TypeJournalisationEchecCASCP journal;
  const TCASUtilitaire utilitaire(GetParamAuthCas());
  // Done before the base is fetched, so an extraction error is raised even when no base is
  // available.
  const String idCas = utilitaire.ExtraireIdCas(validation, saml, journal);

  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base == nullptr) return nullptr;
  const TXiUtilisateur& utilisateurs = *base->GetTable<TXiUtilisateur>();
  const TXiIdSourceIdentifiant& sources = *base->GetTable<TXiIdSourceIdentifiant>();

  uint32_t numero = sources.GetNumeroUtilisateur(SI_Cas, TypeLoginOffusque(idCas));
  // Set only by the search by name: a user found through the identifier already carries it, and
  // nothing needs writing.
  bool aEnregistrer = false;
  if (numero == 0) {
    if (!saml)
      throw ErreurNonTrouve(eCAS_AucunTrouve_IdCAS_sansSAML,
                            Format(GestionnaireIdentificationCas_RS_NonTrouveAvecIdCas_S, idCas), journal);
    switch (GetParamAuthCas().ModePremiereConnexion) {
      case mpcChercherParIdProduit:
        throw Exception(ChargerChaineRessource(GestionnaireIdentificationCas_RS_ModeIdProduitNonValable));
      // Unlike TClientCasKX::IdentifierUtilisateurCas, which answers a URL complement for this
      // mode, this path raises.
      case mpcDoubleAuth:
        throw Exception(ChargerChaineRessource(GestionnaireIdentificationCas_RS_ModeNonImplemente));
      case mpcRefuserAcces:
        throw ErreurNonTrouve(eCAS_AucunTrouve_IdCAS_avecSAML,
                              Format(GestionnaireIdentificationCas_RS_NonTrouveAvecIdCas_S, idCas), journal);
      case mpcChercherParIdentite: {
        const String nom = utilitaire.ExtraireNom(validation, journal);
        const String prenom = utilitaire.ExtrairePrenom(validation, journal);
        const std::vector<uint32_t> homonymes =
            utilisateurs.ChercherNumerosParNomPrenom(nom, prenom, kNiveauComparaisonHomonymes);
        // Several homonyms give an empty result, while no homonym raises. Callers must handle
        // both.
        if (homonymes.size() > 1) return nullptr;
        if (homonymes.empty())
          throw ErreurNonTrouve(eCAS_AucunTrouve_Identite,
                                ChargerChaineRessource(GestionnaireIdentificationCas_RS_AucunHomonyme), journal);
        numero = homonymes.front();
        aEnregistrer = true;
        break;
      }
    }
  }
  TypeUtilisateur utilisateur;
  if (!utilisateurs.LireArticle(numero, utilisateur)) return nullptr;
  // Written only after the record has been read, so a failed read returns without having changed
  // the user base.
  if (aEnregistrer) GetServiceUtilisateur(*base)->ModifierIdentifiantCAS(numero, idCas);
  const uint32_t ident = utilisateur.Ident;
  return Creer<TResultatIdentificationSamlCas>(0, ident, ident, ident,
                                               TexteIdentiteUtilisateurCas(utilisateurs, numero),
                                               utilisateur.SecretAuthentification, false);
}

// Recognises the client by trial: each user's CAS identifier serves as an AES key, and the one
// that turns the challenge into the received answer designates the user. Exactly one must fit, as
// two users with the same identifier could not be told apart.
IPtr<IResultatIdentification> TGestionnaireIdentificationCas::Identifier(
    const IPtr<IInformationsIdentificationUtilisateur>& AInformations) {
  const auto informations = InterfaceExigee<IInformationsIdentificationUtilisateurCas>(AInformations);
  const std::vector<uint8_t> defi = informations->GetDefi();
  const std::vector<uint8_t> defiChiffre = informations->GetDefiChiffre();
  TBaseXiUTI* base = FGestionBase ? FGestionBase->GetBase() : nullptr;
  if (base == nullptr) return nullptr;
  const TXiUtilisateur& utilisateurs = *base->GetTable<TXiUtilisateur>();
  const TXiIdSourceIdentifiant& sources = *base->GetTable<TXiIdSourceIdentifiant>();

  uint32_t trouve = 0;
  String idCasTrouve;
  int32_t nombre = 0;
  // User numbers start at 1, 0 standing for no user. The loop stops at the second match: with 20
  // users and matches at 3 and 8 it ends after 8, whereas a sole match at 3 is confirmed only
  // after all 20.
  for (int32_t numero = 1; numero <= utilisateurs.GetNbArticles() && nombre < 2; ++numero) {
    const uint32_t source = sources.ChercherNumero(static_cast<uint32_t>(numero), SI_Cas);
    TypeIdSourceIdentifiant article;
    if (source == 0 || !sources.LireArticle(source, article)) continue;
    const String idCas = article.Identifiant.GetValeur();
    // The empty test comes first, so no key is ever derived from an empty identifier.
    if (idCas.empty() || !ChiffreurAESDepuisSecretChaine(idCas)->EstChiffrementDe(defi, defiChiffre)) continue;
    ++nombre;
    trouve = static_cast<uint32_t>(numero);
    idCasTrouve = idCas;
  }
  TypeUtilisateur utilisateur;
  // Rejects zero and two matches alike, and the short circuit avoids reading record 0 when nothing
  // matched. Past this point trouve and idCasTrouve belong to the same single user.
  if (nombre != 1 || !utilisateurs.LireArticle(trouve, utilisateur)) return nullptr;
  return Creer<TResultatIdentificationCas>(0, utilisateur.Ident, utilisateur.Ident, 0,
                                           TexteIdentiteUtilisateurCas(utilisateurs, trouve),
                                           utilisateur.SecretAuthentification, idCasTrouve);
}

IPtr<IResultatIdentification> TGestionnaireIdentificationCas::IdentifierDepuisVecteur(const TypeVecteurIdentite&) {
  throw ENotSupportedException(ChargerChaineRessource(GestionnaireIdentificationCas_RS_IdentifierCas2));
}

}  // namespace ql
