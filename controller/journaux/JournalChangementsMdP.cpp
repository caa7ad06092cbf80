/*
 * Turns changes of credentials and of password policy into lines of text and hands them to a
 * periodic journal that the constructor builds and switches on. Nearly all the operations format a
 * resource pattern whose first value is the common beginning naming the acting user and his
 * session; the exception line carries neither. Several operations first test whether the user acts
 * on himself, which selects the wording or decides whether a line is written at all. Values are
 * read and formatted before the journal is called, so a raise while reading them leaves no partial
 * line. The folder and clock given to the journal also serve to rebuild the name of a day's file
 * for the statistics.
 */
#include "controller/journaux/JournalChangementsMdP.h"

#include "framework/base/Exception.h"
#include "framework/base/Format.h"
#include "framework/base/TypeInfo.h"
#include "framework/systeme/QLPath.h"
#include "framework/traces/JournalHttpPeriodiqueSimple.h"
#include "framework/valeurs/FormatDateHeure.h"
#include "framework/valeurs/Horodatage.h"

namespace ql {

namespace {

constexpr int32_t kTailleMaxJournalChangementsMdPMo = 1;
constexpr uint8_t kModeDureeJournalChangementsMdP = 1;  // freed with its last reference
constexpr uint8_t kOptionJournalChangementsMdP = 1;
// The quotes make the date formatter copy the hyphens as they are: 5 March 2024 gives 2024-03-05.
// The pattern has to agree with the names the journal gives its own files, since GetFichiersDuJour
// rebuilds the name without asking the journal.
constexpr char16_t kFormatJourJournalChangementsMdP[] = u"yyyy'-'mm'-'dd";
// The permission of resetting PINs, as the line writes it.
constexpr char16_t kAutorisationAccordee[] = u"-1";
// The two permission values are texts because the message that takes them has a %s in that place.
constexpr char16_t kAutorisationRefusee[] = u"0";
// The ordinals a set of one byte can hold.
constexpr int kOrdinalMaxEnsemble = 7;

// The acting user acts on himself: the same user, or, for a product user
// linked to a user-base user, that user-base user.
bool EstSoiMeme(const TypeInfosUtilisateur& AUtilisateur, const TypeInfosUtilisateur& ACible) {
  // Both fields must match, as an Ident is compared within its Genre: 0-12 and 1-12 are two
  // different users here.
  if (AUtilisateur.Genre == ACible.Genre && AUtilisateur.Ident == ACible.Ident) return true;
  // The link is followed from the acting user only. A product user 2-5 with IdentBaseUTI 12 is
  // himself when the target is 0-12, but not when it is 0-13. A user 0-12 acting on that product
  // user 2-5 counts as acting on somebody else, because the target's own link is not read.
  return AUtilisateur.UtilisateurProduitLieUTI && ACible.Genre == 0 && ACible.Ident == AUtilisateur.IdentBaseUTI;
}

// The text comes from the type information of E and not from a translatable resource, so a name
// changed there changes the wording of the journal.
template <class E>
String NomValeurEnumeration(E AValeur) {
  return TypeInfo<E>()->NomValeur(static_cast<int64_t>(AValeur));
}

// The names of the set's members, in ordinal order, separated by one space.
// A bit beyond the enumeration's values (a set read from outside) has no
// name and is left out.
template <class E>
String NomsMembresEnsemble(TSetOfOctet<E> AEnsemble) {
  String noms;
  // Tries the ordinals 0 to 7, all that one byte can hold, so the order of the names does not
  // depend on how the set was filled. A set holding ordinals 0 and 2 gives their two names with a
  // space between; an empty set gives an empty text.
  for (int ordinal = 0; ordinal <= kOrdinalMaxEnsemble; ++ordinal) {
    if (!AEnsemble.Contient(static_cast<E>(ordinal))) continue;
    const String nom = TypeInfo<E>()->NomValeur(ordinal);
    if (nom.empty()) continue;
    // The space is added before a name, once unnamed ordinals have been skipped, so the text has
    // no leading, trailing or doubled space.
    if (!noms.empty()) noms += u' ';
    noms += nom;
  }
  return noms;
}

}  // namespace

// The folders are asked for their data folder while the body runs, so ADossiers must be usable
// already at this point.
TJournalChangementsMdP::TJournalChangementsMdP(IPtr<IDossierSpecial> ADossiers, THorlogeUtc AHorloge)
    : TImplemente(true), FDossiers(std::move(ADossiers)), FHorloge(std::move(AHorloge)) {
  // The path ends in a bare ".log" with no name before it. The file of a day is the date followed
  // by that extension, for instance 2024-03-05.log in the Securite folder.
  const IPtr<TJournalHttpPeriodiqueSimple> journal = Creer<TJournalHttpPeriodiqueSimple>(
      String(kNomJournalChangementsMdP), TPath::Combine({DossierJournal(), u".log"}), kModeDureeJournalChangementsMdP,
      true, hjLocal, true, kTailleMaxJournalChangementsMdPMo, kOptionJournalChangementsMdP);
  // FHorloge is used because AHorloge has been moved from by now. The clock must be in place
  // before SetActif(true), or the activation line would be stamped by another clock than the lines
  // that follow.
  journal->SetHorloge(FHorloge);
  FJournal = journal;
  FJournal->SetActif(true);
}

// Computed again at each call. The journal keeps the path it got at construction, so
// GetFichiersDuJour points at the same folder as long as the data folder stays the same.
String TJournalChangementsMdP::DossierJournal() const {
  return TPath::Combine({FDossiers->GetDossierDonnees(), u"Journaux", kDossierJournalChangementsMdP});
}

// Gives one path: 0 is today, 1 is yesterday. ANbJours is not checked, and a negative value names
// a day to come.
std::vector<String> TJournalChangementsMdP::GetFichiersDuJour(int32_t ANbJours) {
  // The local date, as the journal names its files.
  const TDateTime jour = HorodatageUtcMsEnDateTime(LireHorloge(FHorloge), false) - ANbJours;
  // A TDateTime counts in days, so the subtraction moves by whole days and the pattern drops the
  // time that is left. On 5 March 2024 at 14:30, ANbJours = 5 gives 29 February at 14:30, hence
  // 2024-02-29.log.
  return {TPath::Combine({DossierJournal(), FormatDateTime(kFormatJourJournalChangementsMdP, jour) + u".log"})};
}

String TJournalChangementsMdP::Debut(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur) {
  // The arguments follow the pattern's order, the two numbers first: Genre 0 and Ident 12 come out
  // as "#0-12", then the kind in brackets, the name and the session.
  return Format(JournalChangementsMdP_RS_Debut_DDSSS, AUtilisateur.Genre, AUtilisateur.Ident, AUtilisateur.StrGenre,
                AUtilisateur.Nom, ASession.EnTexte());
}

// The line is already complete and goes through the plain write, not a formatted one, so a percent
// sign in a name or a login is kept as text and not taken for a placeholder.
void TJournalChangementsMdP::EcrireLigne(const String& ALigne) { FJournal->Ecrire(ALigne); }

void TJournalChangementsMdP::JournaliserCreationUtilisateur(const TGUID& ASession,
                                                            const TypeInfosUtilisateur& AUtilisateur,
                                                            const TypeInfosUtilisateur& AUtilisateurCree,
                                                            const TypeSecretAuthentification& ASecret) {
  // The login is the one part of the secret that is read. Its clear text is obtained while the
  // arguments are evaluated, thus before the write.
  EcrireLigne(Format(JournalChangementsMdP_RS_CreationUtilisateur_SSSS, Debut(ASession, AUtilisateur),
                     AUtilisateurCree.StrGenre, AUtilisateurCree.Nom, ASecret.Login.GetValeur()));
}

void TJournalChangementsMdP::JournaliserChangementLogin(const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
                                                        const TypeInfosUtilisateur& ACible,
                                                        const TypeSecretAuthentification& AAvant,
                                                        const TypeSecretAuthentification& AApres) {
  const String avant = AAvant.Login.GetValeur();
  const String apres = AApres.Login.GetValeur();
  // The login values come before the target in the longer form, so old and new stand second and
  // third in both patterns. Only the form about another user needs the target's four identifying
  // values.
  EcrireLigne(EstSoiMeme(AUtilisateur, ACible)
                  ? Format(JournalChangementsMdP_RS_ChangementSonLogin_SSS, Debut(ASession, AUtilisateur), avant, apres)
                  : Format(JournalChangementsMdP_RS_ChangementLogin_SSSDDSS, Debut(ASession, AUtilisateur), avant,
                           apres, ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom));
}

void TJournalChangementsMdP::JournaliserChangementMotDePasse(const TGUID& ASession,
                                                             const TypeInfosUtilisateur& AUtilisateur,
                                                             const TypeInfosUtilisateur& ACible,
                                                             const TypeSecretAuthentification& AAvant,
                                                             const TypeSecretAuthentification& AApres) {
  // The differences name the state and which of the secret's parts changed,
  // never their values.
  const String differences = AAvant.GetStrDifferencesMotDePasse(AApres);
  // The kind of password comes from the target and not from the acting user. The differences close
  // the line in both forms, after the target's identity when there is one.
  EcrireLigne(EstSoiMeme(AUtilisateur, ACible)
                  ? Format(JournalChangementsMdP_RS_ChangementSonMotDePasse_SSS, Debut(ASession, AUtilisateur),
                           ACible.StrGenreMdp, differences)
                  : Format(JournalChangementsMdP_RS_ModificationMotDePasse_SSDDSSS, Debut(ASession, AUtilisateur),
                           ACible.StrGenreMdp, ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom, differences));
}

void TJournalChangementsMdP::JournaliserActivationUtilisateur(const TGUID& ASession,
                                                              const TypeInfosUtilisateur& AUtilisateur,
                                                              const TypeInfosUtilisateur& ACible, bool AReactive) {
  // There is no separate wording for acting on oneself: the target is named in full even when he
  // is the acting user. The participle is a resource of its own, inserted as the second value, so
  // true gives "a réactivé l'utilisateur" and false "a désactivé l'utilisateur".
  EcrireLigne(
      Format(JournalChangementsMdP_RS_ActivationUtilisateur_SSDDSS, Debut(ASession, AUtilisateur),
             ChargerChaineRessource(AReactive ? JournalChangementsMdP_RS_Reactive : JournalChangementsMdP_RS_Desactive),
             ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom));
}

void TJournalChangementsMdP::JournaliserRoleSuperAdministrateur(const TGUID& ASession,
                                                                const TypeInfosUtilisateur& AUtilisateur,
                                                                const TypeInfosUtilisateur& ACible, bool ASupprime) {
  // The flag tells of a removal: true selects "supprimé" and false "ajouté", the reverse of AAjout
  // in the connection-source operation.
  EcrireLigne(
      Format(JournalChangementsMdP_RS_RoleSuperAdministrateur_SSDDSS, Debut(ASession, AUtilisateur),
             ChargerChaineRessource(ASupprime ? JournalChangementsMdP_RS_Supprime : JournalChangementsMdP_RS_Ajoute),
             ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom));
}

void TJournalChangementsMdP::JournaliserAjoutSuppressionSourceConnexion(const TGUID& ASession,
                                                                        const TypeInfosUtilisateur& AUtilisateur,
                                                                        const TypeInfosUtilisateur& ACible, bool AAjout,
                                                                        const TypeAffSourceConnexionConnue& ASource) {
  // The test comes before the labels are decoded, so a damaged label raises nothing when the
  // source belongs to somebody else.
  if (!EstSoiMeme(AUtilisateur, ACible)) return;
  const String genre = NomValeurEnumeration(ASource.Genre);
  const String libelleSysteme = ASource.LibelleSysteme.GetValeur();
  const String libelleSaisi = ASource.LibelleSaisi.GetValeur();
  // Both wordings take the same four values in the same order, and the brackets show the system's
  // label, a bar, then the label typed in.
  EcrireLigne(AAjout ? Format(JournalChangementsMdP_RS_AjoutSourceConnexion_SSSS, Debut(ASession, AUtilisateur), genre,
                              libelleSysteme, libelleSaisi)
                     : Format(JournalChangementsMdP_RS_SuppressionSourceConnexion_SSSS, Debut(ASession, AUtilisateur),
                              genre, libelleSysteme, libelleSaisi));
}

void TJournalChangementsMdP::JournaliserModificationSourceConnexion(const TGUID& ASession,
                                                                    const TypeInfosUtilisateur& AUtilisateur,
                                                                    const TypeInfosUtilisateur& ACible,
                                                                    const TypeAffSourceConnexionConnue& AApres,
                                                                    const TypeAffSourceConnexionConnue& AAvant) {
  // Leaves before any label is decoded, as for an addition or a removal.
  if (!EstSoiMeme(AUtilisateur, ACible)) return;
  const String genre = NomValeurEnumeration(AApres.Genre);
  const String libelleSysteme = AApres.LibelleSysteme.GetValeur();
  const String libelleSaisi = AApres.LibelleSaisi.GetValeur();
  // The typed label decides the message. If it is unchanged, the line speaks of the system
  // identifier; if it went from "Bureau" to "Maison", the line ends with "Bureau -> Maison" and
  // does not mention the identifier. The kind and the system label shown are those after the
  // change.
  if (AApres.LibelleSaisi.MemeValeurQue(AAvant.LibelleSaisi)) {
    EcrireLigne(Format(JournalChangementsMdP_RS_ModificationIdentifiantSource_SSSS, Debut(ASession, AUtilisateur),
                       genre, libelleSysteme, libelleSaisi));
  } else {
    EcrireLigne(Format(JournalChangementsMdP_RS_ModificationLibelleSource_SSSSS, Debut(ASession, AUtilisateur), genre,
                       libelleSysteme, AAvant.LibelleSaisi.GetValeur(), libelleSaisi));
  }
}

void TJournalChangementsMdP::JournaliserChoixDoubleAuthentification(const TGUID& ASession,
                                                                    const TypeInfosUtilisateur& AUtilisateur,
                                                                    const TypeInfosUtilisateur& ACible,
                                                                    const TypeGestionDoubleAuthentification& AGestion) {
  if (!EstSoiMeme(AUtilisateur, ACible)) return;
  // Only the mode is taken from AGestion; the rest of the two-factor settings stays out of the
  // line.
  EcrireLigne(Format(JournalChangementsMdP_RS_ChoixDoubleAuthentification_SS, Debut(ASession, AUtilisateur),
                     NomValeurEnumeration(AGestion.Mode)));
}

void TJournalChangementsMdP::JournaliserModificationDoubleAuthentification(
    const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur, const TypeInfosUtilisateur& ACible,
    const TypeGestionDoubleAuthentification& AAvant, const TypeGestionDoubleAuthentification& AApres) {
  const bool soiMeme = EstSoiMeme(AUtilisateur, ACible);
  // The mode is looked at first, so when the mode and the PIN change in the same call the line
  // tells of the mode alone. With an unchanged mode, a fingerprint present in AApres is what
  // counts as a new PIN; it is not compared with the one in AAvant.
  if (AAvant.Mode != AApres.Mode) {
    const String avant = NomValeurEnumeration(AAvant.Mode);
    const String apres = NomValeurEnumeration(AApres.Mode);
    // The old and new modes come last in both patterns, so the form about another user puts his
    // identity before them.
    EcrireLigne(soiMeme ? Format(JournalChangementsMdP_RS_ModificationSaStrategie_SSS, Debut(ASession, AUtilisateur),
                                 avant, apres)
                        : Format(JournalChangementsMdP_RS_ChangementStrategie_SDDSSSS, Debut(ASession, AUtilisateur),
                                 ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom, avant, apres));
  } else if (!AApres.EmpreinteCodePIN.IsEmpty()) {
    // A new PIN is said, never its fingerprint.
    EcrireLigne(soiMeme ? Format(JournalChangementsMdP_RS_ModificationSonCodePIN_S, Debut(ASession, AUtilisateur))
                        : Format(JournalChangementsMdP_RS_ReinitialisationCodePIN_SDDSS, Debut(ASession, AUtilisateur),
                                 ACible.Genre, ACible.Ident, ACible.StrGenre, ACible.Nom));
  }
}

void TJournalChangementsMdP::JournaliserExceptionEvenement(const TGUID& /*ASession*/,
                                                           const TypeInfosUtilisateur& /*AUtilisateur*/,
                                                           StringView AEvenement, const std::exception& AException) {
  // Written without the common beginning, which is why the session and the user are left unnamed
  // in the signature. The pattern takes the exception's class, its message, then the event.
  FJournal->Ecrire(Format(JournalChangementsMdP_RS_ExceptionEvenement_SSS, NomClasseException(AException),
                          MessageException(AException), AEvenement));
}

void TJournalChangementsMdP::JournaliserTailleMinMotsDePasse(const TGUID& ASession,
                                                             const TypeInfosUtilisateur& AUtilisateur,
                                                             int32_t ATailleMin) {
  EcrireLigne(Format(JournalChangementsMdP_RS_TailleMinMotsDePasse_SD, Debut(ASession, AUtilisateur), ATailleMin));
}

void TJournalChangementsMdP::JournaliserOptionsMotsDePasse(const TGUID& ASession,
                                                           const TypeInfosUtilisateur& AUtilisateur,
                                                           TypeOptionsGenerationMotDePasse AOptions) {
  // An empty set of options still writes a line, with nothing between the brackets.
  EcrireLigne(Format(JournalChangementsMdP_RS_OptionsMotsDePasse_SS, Debut(ASession, AUtilisateur),
                     NomsMembresEnsemble(AOptions)));
}

void TJournalChangementsMdP::JournaliserPolitiqueMotsDePassePerimes(
    const TGUID& ASession, const TypeInfosUtilisateur& AUtilisateur,
    TypePolitiqueChangementMotDePassePerime APolitique) {
  // The policy is a single value and not a set, hence the name of one enumeration value.
  EcrireLigne(Format(JournalChangementsMdP_RS_PolitiqueMotsDePassePerimes_SS, Debut(ASession, AUtilisateur),
                     NomValeurEnumeration(APolitique)));
}

void TJournalChangementsMdP::JournaliserModesDoubleAuthentification(const TGUID& ASession,
                                                                    const TypeInfosUtilisateur& AUtilisateur,
                                                                    TypeModesGestionDoubleAuthentification AModes) {
  // These are the modes allowed to users, a set that may hold several names, whereas a user's own
  // choice is a single mode.
  EcrireLigne(Format(JournalChangementsMdP_RS_ModesDoubleAuthentification_SS, Debut(ASession, AUtilisateur),
                     NomsMembresEnsemble(AModes)));
}

void TJournalChangementsMdP::JournaliserAutorisationReinitialisationPIN(const TGUID& ASession,
                                                                        const TypeInfosUtilisateur& AUtilisateur,
                                                                        bool AAutorise) {
  // The two constants are arrays of different lengths; the conditional turns both into pointers,
  // which gives the argument a single type.
  EcrireLigne(Format(JournalChangementsMdP_RS_AutorisationReinitialisationPIN_SS, Debut(ASession, AUtilisateur),
                     AAutorise ? kAutorisationAccordee : kAutorisationRefusee));
}

void TJournalChangementsMdP::JournaliserDureeVieMotsDePasse(const TGUID& ASession,
                                                            const TypeInfosUtilisateur& AUtilisateur,
                                                            int32_t ADureeVie) {
  EcrireLigne(Format(JournalChangementsMdP_RS_DureeVieMotsDePasse_SD, Debut(ASession, AUtilisateur), ADureeVie));
}

void TJournalChangementsMdP::JournaliserDemandeReinitialisationPIN(const TGUID& ASession,
                                                                   const TypeInfosUtilisateur& AUtilisateur) {
  // Has no target: the acting user is the one who asks. A PIN replaced by somebody else has its
  // own message in JournaliserModificationDoubleAuthentification.
  EcrireLigne(Format(JournalChangementsMdP_RS_DemandeReinitialisationPIN_S, Debut(ASession, AUtilisateur)));
}

}  // namespace ql
