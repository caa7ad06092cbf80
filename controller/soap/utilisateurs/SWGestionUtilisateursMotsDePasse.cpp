// The operations of the port GestionUtilisateurs on passwords, PIN codes and
// the password policy. A password an administrator gives is checked here
// against the administrative staff's rules before the user service sees it,
// and a refusal is the typed fault REMotDePasseNonValide: its message says
// the failed rules in the words of the web console's password check, its
// detail gives them as criteria bits. Passwords and PIN codes are never journalled: the journal names
// the user only.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "controller/baseutilisateurs/AccesServicesBaseUTI.h"
#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/contrats/I_ServiceUtilisateur.h"
#include "controller/baseutilisateurs/contrats/I_ServicesSecuriteBU.h"
#include "controller/baseutilisateurs/securite/PolitiqueSecuriteBU.h"
#include "controller/servicesuti/utilisateurs/ServiceUtilisateur.h"
#include "controller/soap/utilisateurs/SWGestionUtilisateurs.h"
#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/configuration/I_AdminJournalEvenement.h"
#include "framework/texte/Chaine.h"
#include "framework/traces/EchappementJournal.h"
#include "security/motsdepasse/UtilitaireMotDePasse.h"
#include "web/http/soap/RegistresSoap.h"
#include "web/traductions/ModulesTraductionHttp.h"

namespace ql {

QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_IdentInconnu, u"Ident utilisateur inconnu")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_ReserveSuperUtilisateurs,
                  u"Fonction uniquement dédié aux super utilisateurs")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_Attribution_SSS, u"Attribution du mot de passe de %s %s (%s)")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_Reinitialisation_SSS,
                  u"Réinitialisation du mot de passe de %s %s (%s)")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_EchecAttribution_SSS,
                  u"Echec lors de l'attribution du mot de passe de %s %s (%s)")
// "Le mot de passe doit" followed by the failed rules, joined.
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_ReglesNonRespectees_SS, u"%0:s %1:s.")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_RegleSuivante_SS, u"%0:s, %1:s")
QL_RESOURCESTRING(SWGestionUtilisateursMotsDePasse_RS_OptionsInconnues_D,
                  u"%d n'est pas un ensemble de TypeOptionGenerationMotDePasse")

namespace {

// A name of 256 characters or more matches no value of an enumeration.
constexpr size_t kLongueurMaxNomValeurSW = 255;

// The options of the policy a client may set: those the enumeration
// defines (bits 0 to 4 of TOptionSaisieMotDePasse::Options).
constexpr uint8_t kMasqueOptionsMotDePasseSW = (1u << (OGMDP_AvecControleIdentifiantDifferent + 1)) - 1;

// The value of E named ANom, compared without regard to case; raises
// "%s n'est pas un <type>" for a name of no value.
template <class E>
E ValeurDeNomSW(const String& ANom) {
  const TTypeInfo* info = TypeInfo<E>();
  int64_t ordinal = 0;
  if (ANom.size() > kLongueurMaxNomValeurSW || !info->OrdinalDeNom(ANom, ordinal))
    throw Exception(Format(TypesSoap_RS_ValeurEnumerationInconnue_SS,
                           ANom.substr(0, std::min(ANom.size(), kLongueurMaxNomValeurSW)),
                           Latin1VersString(info->Name)));
  return static_cast<E>(ordinal);
}

// A text of the user base kept on one journal line.
String SurUneLigneSW(const String& ATexte) {
  String echappe;
  return EchapperSurUneLigne(ATexte, echappe) ? echappe : ATexte;
}

// Each criterion of REMotDePasseNonValide with the web console's words for
// its rule, in the order the console lists them (the size apart: it comes
// first, with its number).
struct TRegleMotDePasseSW {
  TypeCritereMdp Critere;
  const TResourceString& Texte;
};
constexpr TRegleMotDePasseSW kReglesMotDePasseSW[] = {
    {CMDP_AuMoinsUnChiffre, ModulesTraductionHttp_RS_ValidationMDP_chiffre},
    {CMDP_AuMoinsUneLettre, ModulesTraductionHttp_RS_ValidationMDP_lettre},
    {CMDP_AuMoinsUnCaractereSpecial, ModulesTraductionHttp_RS_ValidationMDP_special},
    {CMDP_MelangeMinusculeMajuscule, ModulesTraductionHttp_RS_ValidationMDP_MajMin},
    {CMDP_IdentifiantDifferent, ModulesTraductionHttp_RS_ValidationMDP_login},
};

// A rule of the console's list on one line: the console breaks the
// special characters' one.
String RegleSurUneLigneSW(String ATexte) {
  ATexte = RemplacerTout(ATexte, u" \r\n", u" ");
  return RemplacerTout(ATexte, u"\r\n", u" ");
}

// The message of a refused password: "Le mot de passe doit contenir au
// moins 12 caractères, contenir au moins un chiffre." for the criteria
// ACriteres under a minimum size of ATailleMin; the user service's own
// refusal when no criterion is set.
String MessageMotDePasseNonValideSW(int32_t ACriteres, int32_t ATailleMin) {
  std::vector<String> regles;
  if (ACriteres & (1 << CMDP_TailleMin))
    regles.push_back(Format(ModulesTraductionHttp_RS_ValidationMDP_longueurMDPMin, Format(u"%d", ATailleMin)));
  for (const TRegleMotDePasseSW& regle : kReglesMotDePasseSW)
    if (ACriteres & (1 << regle.Critere)) regles.push_back(RegleSurUneLigneSW(ChargerChaineRessource(regle.Texte)));
  if (regles.empty()) return ChargerChaineRessource(ServiceUtilisateur_RS_MotDePasseNonConforme);
  String liste = regles.front();
  for (size_t k = 1; k < regles.size(); ++k)
    liste = Format(SWGestionUtilisateursMotsDePasse_RS_RegleSuivante_SS, liste, regles[k]);
  return Format(SWGestionUtilisateursMotsDePasse_RS_ReglesNonRespectees_SS,
                ChargerChaineRessource(ModulesTraductionHttp_RS_ValidationMDP_titre), liste);
}

}  // namespace

// ---- The policy's rules

void TSWGestionUtilisateurs::VerifierContraintesMotDePasse(const String& ANom, const String& ALogin,
                                                           const String& AMotDePasse) const {
  // The administrative staff's rules apply whatever the user.
  const TypePolitiqueSecurite politique =
      Base().GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(GIAU_Administratif);
  std::vector<String> interdites;
  if (!ANom.empty()) interdites.push_back(ANom);
  if (!ALogin.empty()) interdites.push_back(ALogin);
  TypesPwdChar manquants;
  bool tropCourt = false;
  bool repetitions = false;
  bool chaineInterdite = false;
  const bool valide = TUtilitaireMotDePasse::VerifContrainte(politique.TailleMinMotDePasse,
                                                             politique.OptionsGenerationMotDePasse, AMotDePasse,
                                                             interdites, false, false, manquants, tropCourt,
                                                             repetitions, chaineInterdite);
  for (String& chaine : interdites) EffacerTamponSecret(chaine);
  if (valide) return;
  const TypeOptionsGenerationMotDePasse options = politique.OptionsGenerationMotDePasse;
  int32_t criteres = 0;
  const auto marquer = [&criteres](TypeCritereMdp ACritere, bool AEnEchec) {
    if (AEnEchec) criteres |= 1 << ACritere;
  };
  marquer(CMDP_AuMoinsUneLettre, options.Contient(OGMDP_AvecAuMoinsUneLettre) && manquants.Contient(tcLet));
  marquer(CMDP_AuMoinsUnChiffre, options.Contient(OGMDP_AvecAuMoinsUnChiffre) && manquants.Contient(tcNum));
  marquer(CMDP_AuMoinsUnCaractereSpecial,
          options.Contient(OGMDP_AvecAuMoinsUnCaractereSpecial) && manquants.Contient(tcSpe));
  marquer(CMDP_MelangeMinusculeMajuscule, options.Contient(OGMDP_AvecMelangeMinusculeMajuscule) &&
                                              (manquants.Contient(tcMaj) || manquants.Contient(tcMin)));
  // The identifier check has no bit of its own, nor have repetitions.
  marquer(CMDP_IdentifiantDifferent, chaineInterdite);
  marquer(CMDP_TailleMin, tropCourt);
  throw REMotDePasseNonValide(MessageMotDePasseNonValideSW(criteres, politique.TailleMinMotDePasse), criteres);
}

void TSWGestionUtilisateurs::VerifierContraintesMotDePasseUtilisateur(uint32_t ANumero,
                                                                      const String& AMotDePasse) const {
  TypeUtilisateur utilisateur;
  if (!Utilisateurs().LireArticle(ANumero, utilisateur)) {
    VerifierContraintesMotDePasse(String(), String(), AMotDePasse);
    return;
  }
  String login = utilisateur.SecretAuthentification.Login.GetValeur();
  try {
    VerifierContraintesMotDePasse(utilisateur.Nom, login, AMotDePasse);
  } catch (...) {
    EffacerTamponSecret(login);
    throw;
  }
  EffacerTamponSecret(login);
}

// ---- Passwords

void TSWGestionUtilisateurs::ModifierMotDePasse(uint32_t AIdentUtilisateur, const String& AMotDePasse) {
  const uint32_t numero = NumeroUtilisateur(AIdentUtilisateur);
  VerifierContraintesMotDePasseUtilisateur(numero, AMotDePasse);
  // An initial password: the user changes it at the next login.
  GetServiceUtilisateur(Base())->AffecterMotDePasseInitial(numero, TypeMotDePasseOffusque(AMotDePasse), 0);
}

uint32_t TSWGestionUtilisateurs::NumeroSuperAdministrateur(uint32_t AIdent) const {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  const uint32_t numero = utilisateurs.ChercherNumeroParIdent(AIdent);
  if (numero == 0) throw Exception(ChargerChaineRessource(SWGestionUtilisateursMotsDePasse_RS_IdentInconnu));
  if (!TXiUtilisateur::EstSuperAdministrateur(utilisateurs.GetArticle(numero)))
    throw Exception(ChargerChaineRessource(SWGestionUtilisateursMotsDePasse_RS_ReserveSuperUtilisateurs));
  return numero;
}

void TSWGestionUtilisateurs::AttribuerMotDePasseSuperAdministrateur(uint32_t ANumero,
                                                                    const TypeMotDePasseOffusque& AMotDePasse,
                                                                    bool AReinitialisation) const {
  const TypeUtilisateur utilisateur = Utilisateurs().GetArticle(ANumero);
  const String nom = SurUneLigneSW(utilisateur.Nom);
  const String prenom = SurUneLigneSW(utilisateur.Prenom);
  const String login = SurUneLigneSW(utilisateur.SecretAuthentification.Login.GetValeur());
  const IPtr<IAdminJournalEvenement>& journal = Composants().AdminJournalEvenement;
  const auto journaliser = [&](int32_t AStatut, const String& AMessage) {
    if (journal) journal->AjouterEvenement({kCategorieJournalHistorique}, AStatut, AMessage);
  };
  try {
    GetServiceUtilisateur(Base())->AffecterMotDePasseInitial(ANumero, AMotDePasse, 0);
  } catch (...) {
    journaliser(kStatutJournalErreur,
                Format(SWGestionUtilisateursMotsDePasse_RS_EchecAttribution_SSS, nom, prenom, login));
    throw;
  }
  journaliser(kStatutJournalInformation,
              AReinitialisation ? Format(SWGestionUtilisateursMotsDePasse_RS_Reinitialisation_SSS, nom, prenom, login)
                                : Format(SWGestionUtilisateursMotsDePasse_RS_Attribution_SSS, nom, prenom, login));
}

void TSWGestionUtilisateurs::SetMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur, const String& AMotDePasse) {
  const uint32_t numero = NumeroSuperAdministrateur(AIdentUtilisateur);
  VerifierContraintesMotDePasseUtilisateur(numero, AMotDePasse);
  AttribuerMotDePasseSuperAdministrateur(numero, TypeMotDePasseOffusque(AMotDePasse), false);
}

String TSWGestionUtilisateurs::ReInitialiserMotDePasseSuperAdministrateur(uint32_t AIdentUtilisateur) {
  const uint32_t numero = NumeroSuperAdministrateur(AIdentUtilisateur);
  const TypeMotDePasseOffusque motDePasse = GenererMotDePasseSelonPolitique(&Base(), GIAU_Administratif);
  AttribuerMotDePasseSuperAdministrateur(numero, motDePasse, true);
  return motDePasse.GetValeur();
}

// ---- PIN codes

String TSWGestionUtilisateurs::ReInitialiserCodePIN(uint32_t AIdentUtilisateur, bool AEffacerSourcesConnexions) {
  const uint32_t numero = NumeroUtilisateur(AIdentUtilisateur);
  return GetServiceGestionDoubleAuthentification(Base())
      ->ReInitialiserCodePIN(numero, AEffacerSourcesConnexions)
      .GetValeur();
}

bool TSWGestionUtilisateurs::AUneStrategieCodePIN(uint32_t AIdentUtilisateur) {
  const TXiUtilisateur& utilisateurs = Utilisateurs();
  return utilisateurs.GetArticle(utilisateurs.ChercherNumeroParIdent(AIdentUtilisateur))
             .GestionDoubleAuthentification.Mode == MGDA_SaisieCodePIN;
}

// ---- The policy

TOptionSaisieMotDePasse* TSWGestionUtilisateurs::GetOptionSaisieMotDePasse() {
  auto option = std::make_unique<TOptionSaisieMotDePasse>();
  // Always the administrative staff's rules; zeros without an open base.
  const TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase()
                                                                : nullptr;
  if (base != nullptr) {
    const TypePolitiqueSecurite politique =
        base->GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(GIAU_Administratif);
    option->TailleMinMotDePasse = politique.TailleMinMotDePasse;
    option->Options = politique.OptionsGenerationMotDePasse.Bits & kMasqueOptionsMotDePasseSW;
  }
  return option.release();
}

void TSWGestionUtilisateurs::SetOptionSaisieMotDePasse(const String& AGenreIndividuAuthentifiable,
                                                       TOptionSaisieMotDePasse* AOptionSaisieMotDePasse) {
  const auto genre = ValeurDeNomSW<TypeGenreIndividuAuthentifiable>(AGenreIndividuAuthentifiable);
  // The run time refuses a nil object before the call; a direct caller too.
  if (AOptionSaisieMotDePasse == nullptr)
    throw Exception(Format(RegistresSoap_RS_ParametreAbsent_S, String(u"AOptionSaisieMotDePasse")));
  // Only the options the enumeration defines: an undefined bit would be
  // stored here and dropped by every copy of the base, so a mask holding
  // one is refused and changes nothing.
  const int32_t masque = AOptionSaisieMotDePasse->Options;
  if ((static_cast<uint32_t>(masque) & ~uint32_t{kMasqueOptionsMotDePasseSW}) != 0)
    throw Exception(Format(SWGestionUtilisateursMotsDePasse_RS_OptionsInconnues_D, masque));
  TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr) return;
  TypeOptionsGenerationMotDePasse options;
  options.Bits = static_cast<uint8_t>(masque);
  const IPtr<IServicePolitiqueSecurite> service = GetServicePolitiqueSecurite(*base);
  // Two changes of the policy, each of its own.
  service->ModifierOptionsGenerationMotDePasse(genre, options);
  service->ModifierTailleMinMotDePasse(genre, AOptionSaisieMotDePasse->TailleMinMotDePasse);
}

TListeModeDoubleAuthentification TSWGestionUtilisateurs::GetModesGestionDoubleAuthentification(
    const String& AGenreIndividuAuthentifiable) {
  const auto genre = ValeurDeNomSW<TypeGenreIndividuAuthentifiable>(AGenreIndividuAuthentifiable);
  const TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase()
                                                                : nullptr;
  if (base == nullptr) return {};
  const TypeModesGestionDoubleAuthentification modes =
      base->GetTable<TXiPolitiqueSecurite>()->GetPolitiqueParGenre(genre).ModesDoubleAuthentification;
  const TTypeInfo* info = TypeInfo<TypeModeGestionDoubleAuthentification>();
  TListeModeDoubleAuthentification noms;
  for (int64_t ordinal = info->MinValue; ordinal <= info->MaxValue; ++ordinal)
    if (modes.Contient(static_cast<TypeModeGestionDoubleAuthentification>(ordinal)))
      noms.push_back(info->NomValeur(ordinal));
  return noms;
}

void TSWGestionUtilisateurs::SetModesGestionDoubleAuthentification(const String& AGenreIndividuAuthentifiable,
                                                                   const TListeModeDoubleAuthentification& AModes) {
  const auto genre = ValeurDeNomSW<TypeGenreIndividuAuthentifiable>(AGenreIndividuAuthentifiable);
  TBaseXiUTI* base = Composants().GestionBaseUtilisateurs ? Composants().GestionBaseUtilisateurs->GetBase() : nullptr;
  if (base == nullptr) return;
  // Every name is read before anything changes.
  TypeModesGestionDoubleAuthentification modes;
  for (const String& nom : AModes) modes.Inclure(ValeurDeNomSW<TypeModeGestionDoubleAuthentification>(nom));
  GetServicePolitiqueSecurite(*base)->AffecterModesDoubleAuthentification(genre, modes);
}

}  // namespace ql
