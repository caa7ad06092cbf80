/*
 * Finds or creates the articles a user base starts with, and records their numbers in its tables.
 * Each AssurerArticlesInitiaux looks in the table first and calls the service only when nothing is
 * found and AMode is false. The services hand the new number back through their last argument, and
 * 0 stands for no article throughout. The numbers recorded in the tables are refreshed at each
 * run, even when the result is 0.
 */
#include "controller/baseutilisateurs/GestionnairesArticlesInitiauxUTI.h"

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "framework/texte/Type_ValeursOffusquees.h"

namespace ql {

namespace {

// The supervisor's login, kept obfuscated in memory.
const TypeLoginOffusque& LoginSuperviseurInitial() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const TypeLoginOffusque login(u"SPR");
  return login;
}

// A created profile's authorisation: the managers' flag, false for GA_Admin.
TypeGenreAutorisation AutorisationDuDrapeau(bool AFlag) { return AFlag ? GA_Modif : GA_Admin; }

// The client kinds a created profile may connect from: one byte each, set
// when not 0.
TypeConnexionAutoriseeGenreClientMetier ConnexionAutoriseeDesOctets(uint8_t AAutorisation1, uint8_t AAutorisation2) {
  // Starts with nothing allowed, so a client kind not named here stays refused. Bytes 1 and 0
  // allow GCM_ZTB only; 1 and 1 allow both.
  TypeConnexionAutoriseeGenreClientMetier connexion{};
  connexion[GCM_ZTB] = AAutorisation1 != 0;
  connexion[GCM_VIESCOLAIRE] = AAutorisation2 != 0;
  return connexion;
}

}  // namespace

uint32_t TGestionnaireServeursDonneesInitiaux::ChercherOuCreerServeurDonnees(bool AMode, const String& ANomSysteme) {
  uint32_t numero = GetBase()->GetTable<TXiServeurDonnees>()->ChercherNumeroParNomSysteme(ANomSysteme);
  if (numero != 0 || AMode) return numero;
  try {
    GetServiceServeurDonnees(*GetBase())->Creer(ANomSysteme, false, numero);
  } catch (const std::exception&) {
    // Creer may have written the number before raising, so it is put back to 0 and callers never
    // record an article whose creation failed.
    numero = 0;  // tried again at the next opening
  }
  return numero;
}

void TGestionnaireServeursDonneesInitiauxMonoServeur::AssurerArticlesInitiaux(bool AMode) {
  const uint32_t numero = ChercherOuCreerServeurDonnees(AMode, kNomServeurDonneesMonoServeur);
  GetBase()->GetTable<TXiServeurDonnees>()->SetNumeroServeurDonneesUnique(numero);
}

void TGestionnaireUtilisateursInitiaux::AssurerArticlesInitiaux(bool AMode) {
  // Leaves before touching the table, so the SPR number and the reserved and protected numbers
  // stay as they were.
  if (!FCreerSuperviseur) return;
  TXiUtilisateur* utilisateurs = GetBase()->GetTable<TXiUtilisateur>();
  // Looked up by function, not by name or login, so a supervisor who was renamed is still found
  // and no second one is created.
  uint32_t numero = utilisateurs->ChercherPremierAvecFonction(FU_SPRHistorique);
  if (numero == 0 && !AMode) {
    try {
      GetServiceUtilisateur(*GetBase())->Creer(String(),
                                               ChargerChaineRessource(GestionnairesArticlesInitiauxUTI_RS_Superviseur),
                                               String(), LoginSuperviseurInitial(), kFonctionsSuperviseur, numero);
    } catch (const std::exception&) {
      numero = 0;
    }
  }
  utilisateurs->SetNumeroSPR(numero);
  utilisateurs->AjouterNumeroReserve(numero);
  // Unlike the two calls above, protection needs a real article, so 0 is left out.
  if (numero != 0) utilisateurs->AjouterNumeroProtege(numero);
}

uint32_t TGestionnaireGroupesUtilisateursInitiaux::ChercherOuCreerGroupe(
    bool AMode, bool AFlag, TypeOrigineCreationGroupeUtilisateur AOrigine, const String& ANom,
    uint8_t AAutorisation1, uint8_t AAutorisation2, const std::vector<uint8_t>& ADroits, bool AMettreAJourDroits) {
  TXiGroupeUtilisateurs* groupes = GetBase()->GetTable<TXiGroupeUtilisateurs>();
  uint32_t numero = 0;
  try {
    // A system profile is searched by origin first and by name second. With OCGU_Admin and
    // "Administration", a profile of that name lacking the origin is stamped with it, and a later
    // call finds it by origin even if it has been renamed since.
    if (AOrigine != OCGU_Utilisateur) {
      numero = groupes->ChercherNumeroParOrigineCreation(AOrigine);
      if (numero != 0) {
        // If this raises, the catch below leaves numero alone and the found profile is still
        // returned, with its rights unchanged.
        if (!AMode && AMettreAJourDroits) GetServiceGroupeUtilisateurs(*GetBase())->ModifierDroits(numero, ADroits);
        return numero;
      }
      // Stops before the name search because adopting a profile writes to the table, which AMode
      // rules out.
      if (AMode) return 0;
      numero = groupes->ChercherNumeroParNom(ANom);
      TypeGroupeUtilisateurs groupe;
      if (numero != 0 && groupes->LireArticle(numero, groupe)) {
        groupe.OrigineCreation = AOrigine;
        // Only the origin changes; the adopted profile keeps its own rights and authorisation, and
        // ADroits is not applied.
        groupes->ModifierArticle(numero, groupe);
        return numero;
      }
      // Reached when no profile has the name or its article could not be read; the number is
      // cleared so that a failed creation does not return the unreadable one.
      numero = 0;
      GetServiceGroupeUtilisateurs(*GetBase())->CreerAvecOrigineCreation(
          AutorisationDuDrapeau(AFlag), AOrigine, ANom, ConnexionAutoriseeDesOctets(AAutorisation1, AAutorisation2),
          ADroits, numero);
      return numero;
    }
    // The first profile the name index finds for an empty record, then the
    // profile of that name.
    if (!AFlag) numero = groupes->ChercherNumeroParNom(String());
    if (numero == 0) numero = groupes->ChercherNumeroParNom(ANom);
    if (numero == 0 && !AMode) {
      GetServiceGroupeUtilisateurs(*GetBase())->Creer(AutorisationDuDrapeau(AFlag), ANom,
                                                      ConnexionAutoriseeDesOctets(AAutorisation1, AAutorisation2),
                                                      ADroits, numero);
    }
  } catch (const std::exception&) {
    // A failed creation or change: tried again at the next opening.
  }
  return numero;
}

uint32_t TGestionnaireGroupesUtilisateursInitiaux::ChercherOuCreerGroupeNomme(
    bool ATrouverSeulement, TypeGenreAutorisation AAutorisation, const String& ANom,
    const TypeConnexionAutoriseeGenreClientMetier& AConnexionAutorisee, const std::vector<uint8_t>& ADroits) {
  TXiGroupeUtilisateurs* groupes = GetBase()->GetTable<TXiGroupeUtilisateurs>();
  // For GA_Admin the authorisation counts before the name: an existing administrators' group is
  // returned whatever it is called, the first of the list if there are several. ANom only matters
  // when there is none.
  if (AAutorisation == GA_Admin) {
    const std::vector<uint32_t> administrateurs = groupes->GetNumerosParAutorisation(GA_Admin);
    if (!administrateurs.empty()) return administrateurs.front();
  }
  uint32_t numero = groupes->ChercherNumeroParNom(ANom);
  if (numero != 0 || ATrouverSeulement) return numero;
  try {
    GetServiceGroupeUtilisateurs(*GetBase())->Creer(AAutorisation, ANom, AConnexionAutorisee, ADroits, numero);
  } catch (const std::exception&) {
    numero = 0;  // the group is simply missing
  }
  return numero;
}

void TGestionnaireGroupesUtilisateursInitiaux::AssurerArticlesInitiaux(bool AMode) {
  const std::vector<uint8_t> droits = GetDroitsGroupe(GA_Admin);
  const String nom = ChargerChaineRessource(GestionnairesArticlesInitiauxUTI_RS_Administration);
  TXiGroupeUtilisateurs* groupes = GetBase()->GetTable<TXiGroupeUtilisateurs>();
  // Option byte 2 (binary 10) has bit 0 clear and takes the second branch; 3 takes the first. The
  // first also runs under AMode, so the administrators' number is recorded even when nothing may
  // be created.
  if ((GetBase()->GetOptions2() & 1u) != 0) {
    groupes->SetNumeroGroupeAdministrateurs(ChercherOuCreerGroupe(AMode, false, OCGU_Admin, nom, 1, 1, droits, false));
  } else if (groupes->GetNumerosParAutorisation(GA_Admin).empty() && !AMode) {
    // The false flag gives the new profile GA_Admin, which makes the test above fail at the next
    // opening, so no second one is added. The returned number is not recorded in this mode.
    ChercherOuCreerGroupe(AMode, false, OCGU_Utilisateur, nom, 1, 1, droits, false);
  }
}

}  // namespace ql
