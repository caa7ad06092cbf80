// TJournalChangementsMdP: the controller's security journal, one file a day
// named by the local date in the data folder's "Journaux/Securite" (1 MiB of
// files kept), each line the local time stamp, " : " and the message. Active
// from its creation. As a statistics-log provider it gives the file of a day
// and the export folder "Securite".
//
// "Self" forms: the acting user acts on himself when his Genre and Ident are
// the target's, or, for a product user linked to a user-base user, when the
// target is that user-base user (Genre 0, Ident = IdentBaseUTI).
#pragma once

#include <vector>

#include "controller/journaux/I_JournalChangementsMdP.h"
#include "framework/application/I_DossiersApplication.h"
#include "framework/base/ChaineRessource.h"
#include "framework/objets/ObjetInterfacable.h"
#include "framework/traces/HeureLocale.h"
#include "framework/traces/I_FournisseurLogStatistiques.h"
#include "framework/traces/I_Journal.h"

namespace ql {

// The letters ending a pattern's name give its placeholders in order, S for %s and D for %d: DDSSS
// takes two numbers, then three texts. A change or a translation must keep their number, kinds and
// order, since the arguments are passed by position. Resources without such an ending hold no
// placeholder; they are participles inserted into another message.
QL_RESOURCESTRING(JournalChangementsMdP_RS_Debut_DDSSS, u"L'utilisateur #%d-%d (%s) %s (sur la session #%s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_CreationUtilisateur_SSSS,
                  u"%s a créé un nouvel utilisateur (%s) %s (login : %s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ChangementSonLogin_SSS, u"%s a changé son login (%s -> %s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ChangementLogin_SSSDDSS,
                  u"%s a changé le login (%s -> %s) de l'utilisateur #%d-%d (%s) %s")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ChangementSonMotDePasse_SSS, u"%s a changé son mot de passe (%s). %s")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModificationMotDePasse_SSDDSSS,
                  u"%s a fait une modification sur le mot de passe (%s) de l'utilisateur #%d-%d (%s) %s. %s")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ActivationUtilisateur_SSDDSS, u"%s a %s l'utilisateur #%d-%d (%s) %s.")
QL_RESOURCESTRING(JournalChangementsMdP_RS_Reactive, u"réactivé")
QL_RESOURCESTRING(JournalChangementsMdP_RS_Desactive, u"désactivé")
QL_RESOURCESTRING(JournalChangementsMdP_RS_RoleSuperAdministrateur_SSDDSS,
                  u"%s a %s le rôle SuperAdministrateur à l'utilisateur #%d-%d (%s) %s.")
QL_RESOURCESTRING(JournalChangementsMdP_RS_Supprime, u"supprimé")
QL_RESOURCESTRING(JournalChangementsMdP_RS_Ajoute, u"ajouté")
QL_RESOURCESTRING(JournalChangementsMdP_RS_AjoutSourceConnexion_SSSS,
                  u"%s a ajouté une source de connexion de type %s (%s|%s).")
QL_RESOURCESTRING(JournalChangementsMdP_RS_SuppressionSourceConnexion_SSSS,
                  u"%s a supprimé une source de connexion de type %s (%s|%s).")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModificationIdentifiantSource_SSSS,
                  u"%s a modifié l'identifiant systeme de la source de connexion de type %s (%s|%s).")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModificationLibelleSource_SSSSS,
                  u"%s a modifié le libellé de la source de connexion de type %s (%s|%s -> %s).")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ChoixDoubleAuthentification_SS,
                  u"%s a choisi sa gestion de double auth (Mode : %s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModificationSaStrategie_SSS,
                  u"%s a modifié sa stratégie double authentification (Mode : %s -> %s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModificationSonCodePIN_S, u"%s a modifié son code PIN")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ChangementStrategie_SDDSSSS,
                  u"%s a changé la stratégie de double authentification de l'utilisateur #%d-%d (%s) %s "
                  u"(Mode : %s -> %s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ReinitialisationCodePIN_SDDSS,
                  u"%s a réinitialisé le code PIN de l'utilisateur #%d-%d (%s) %s")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ExceptionEvenement_SSS,
                  u"Exception %s (\"%s\") lors du traitement de l'évènement %s")
QL_RESOURCESTRING(JournalChangementsMdP_RS_TailleMinMotsDePasse_SD,
                  u"%s a modifié la taille min des mots de passe (%d)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_OptionsMotsDePasse_SS, u"%s a modifié les options des mots de passe (%s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_PolitiqueMotsDePassePerimes_SS,
                  u"%s a modifié la politique de changement de mots de passe expirés (%s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_ModesDoubleAuthentification_SS,
                  u"%s a modifié les modes de double auth autorisés (%s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_AutorisationReinitialisationPIN_SS,
                  u"%s a modifié l'autorisation réinitialisation code pin (%s)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_DureeVieMotsDePasse_SD,
                  u"%s a modifié la durée de vie des mots de passe (%d)")
QL_RESOURCESTRING(JournalChangementsMdP_RS_DemandeReinitialisationPIN_S,
                  u"%s a demandé la réinitialisation de son code PIN")

inline constexpr char16_t kNomJournalChangementsMdP[] = u"JournalChangementsMdP";
// Used both as the last folder of the journal's path and as the name of the export folder, so
// changing it moves the two together.
inline constexpr char16_t kDossierJournalChangementsMdP[] = u"Securite";

// Remembers nothing of the users or settings it writes about: the operations work from their
// arguments, and the caller supplies the states before and after a change. Its own fields are set
// at construction and not replaced afterwards. It takes no lock itself, so calls from several
// threads rely on what the journal guarantees.
class TJournalChangementsMdP
    : public TImplemente<TObjetInterfacable, IJournalChangementsMdP, IFournisseurLogStatistiques> {
  QL_CLASSE(TJournalChangementsMdP, TObjetInterfacable)

 public:
  // AHorloge: the clock of the time stamps and of the day files (nil: the
  // system's), set before the activation line is written.
  explicit TJournalChangementsMdP(IPtr<IDossierSpecial> ADossiers, THorlogeUtc AHorloge = nullptr);

  // The new user appears by kind, name and login; his Ident is not part of the line.
  void JournaliserCreationUtilisateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                      const TypeInfosUtilisateur& AUtilisateurCree,
                                      const TypeSecretAuthentification& ASecret) override;
  // The logins are not compared, so a line is written even when they are equal; the caller decides
  // whether there was a change to report.
  void JournaliserChangementLogin(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                  const TypeInfosUtilisateur& ACible, const TypeSecretAuthentification& AAvant,
                                  const TypeSecretAuthentification& AApres) override;
  // ACible.StrGenreMdp must be filled by the caller, otherwise the brackets that name the kind of
  // password stay empty.
  void JournaliserChangementMotDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                       const TypeInfosUtilisateur& ACible, const TypeSecretAuthentification& AAvant,
                                       const TypeSecretAuthentification& AApres) override;
  // The caller tells which way the change went; the user's state is not looked up.
  void JournaliserActivationUtilisateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                        const TypeInfosUtilisateur& ACible, bool AReactive) override;
  // Mind the direction of ASupprime: true means that the role was taken away.
  void JournaliserRoleSuperAdministrateur(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                          const TypeInfosUtilisateur& ACible, bool ASupprime) override;
  // ASource describes the source itself in both cases, so for a removal the caller must still hold
  // its kind and labels.
  void JournaliserAjoutSuppressionSourceConnexion(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                  const TypeInfosUtilisateur& ACible, bool AAjout,
                                                  const TypeAffSourceConnexionConnue& ASource) override;
  // AApres comes before AAvant here, unlike the other operations that take two states. Both have
  // the same type, so swapping them compiles and writes the change backwards.
  void JournaliserModificationSourceConnexion(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              const TypeInfosUtilisateur& ACible,
                                              const TypeAffSourceConnexionConnue& AApres,
                                              const TypeAffSourceConnexionConnue& AAvant) override;
  // Tells of a mode chosen by the user, without the previous one; a change from one mode to
  // another is told by the next operation.
  void JournaliserChoixDoubleAuthentification(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              const TypeInfosUtilisateur& ACible,
                                              const TypeGestionDoubleAuthentification& AGestion) override;
  // Writes one line at most for a call, and none when the mode is the same and AApres holds no PIN
  // fingerprint. Unlike the choice above, it also writes when the target is another user.
  void JournaliserModificationDoubleAuthentification(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                     const TypeInfosUtilisateur& ACible,
                                                     const TypeGestionDoubleAuthentification& AAvant,
                                                     const TypeGestionDoubleAuthentification& AApres) override;
  // ASession and AUtilisateur are there for the interface and are not read.
  void JournaliserExceptionEvenement(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                     StringView AEvenement, const std::exception& AException) override;
  // The value is written as given, without a range check and without the former length.
  void JournaliserTailleMinMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                       int32_t ATailleMin) override;
  // The names follow the ordinals of the enumeration, so equal sets give equal texts, which makes
  // two lines easy to compare.
  void JournaliserOptionsMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                     TypeOptionsGenerationMotDePasse AOptions) override;
  // Gives the policy now in force, by its enumeration name; the former one is not told.
  void JournaliserPolitiqueMotsDePassePerimes(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              TypePolitiqueChangementMotDePassePerime APolitique) override;
  // The whole set allowed after the change is written, not the modes added or removed.
  void JournaliserModesDoubleAuthentification(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                              TypeModesGestionDoubleAuthentification AModes) override;
  // The line ends with "(-1)" when the reset is allowed and "(0)" when it is not.
  void JournaliserAutorisationReinitialisationPIN(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                  bool AAutorise) override;
  // The number goes into the line without a unit, so it has to be read with the unit the caller
  // uses.
  void JournaliserDureeVieMotsDePasse(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                      int32_t ADureeVie) override;
  // Records the request alone and says nothing of its outcome.
  void JournaliserDemandeReinitialisationPIN(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur) override;

  // The file of the local day ANbJours days before today on the journal's
  // clock, as the journal names it; whether it exists is not checked.
  std::vector<String> GetFichiersDuJour(int32_t ANbJours) override;
  // A bare folder name, whereas GetFichiersDuJour gives full paths.
  String GetNomDossier() override { return String(kDossierJournalChangementsMdP); }

  // The reference is valid as long as this object lives; a caller that needs the journal for
  // longer has to copy the IPtr.
  const IPtr<ICustomJournal>& Journal() const { return FJournal; }

 private:
  // Joins the data folder, "Journaux" and the journal's own folder. The constructor calls it, so
  // it may rely only on FDossiers, which is set by then.
  String DossierJournal() const;
  // The common beginning of a line (acting user and session): the first value
  // of each message's pattern, which holds the space after it (the translation
  // layer trims the ends of every text it loads).
  static String Debut(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur);
  // Expects a finished message, common beginning included, and adds nothing to it.
  void EcrireLigne(const String& ALigne);

  // Kept after construction because GetFichiersDuJour asks for the data folder again. Fields are
  // initialised in the order of their declaration, so this one and the clock are ready when the
  // constructor's body builds the journal.
  IPtr<IDossierSpecial> FDossiers;
  // Shared with the journal and const, so that the date computed for a day's file and the dates
  // the journal works with come from one source. Replacing it in one place alone could make
  // GetFichiersDuJour name another day's file.
  const THorlogeUtc FHorloge;
  // Held by its general type, enough for writing and switching on; the concrete type is used in
  // the constructor alone, to set the clock.
  IPtr<ICustomJournal> FJournal;
};

}  // namespace ql
