/*
 * Maps one value of an identity vector to a user of the user base. Both public methods go through
 * Identifier and differ only in whether they journal. The value leads to an identifier record, the
 * record to a user number, and that number to the user's ident, name and secret, which make up the
 * result. An unknown identity gives nil rather than an exception.
 */
#include "controller/delegation/saml/MethodeIdentificationIdentifiantUnique.h"

#include "controller/baseutilisateurs/BaseXiUTI.h"
#include "controller/baseutilisateurs/TablesUtilisateursBU.h"
#include "controller/baseutilisateurs/securite/SourcesIdentifiantBU.h"
#include "framework/base/Format.h"
#include "security/login/IdentificationUtilisateur.h"

namespace ql {

namespace {
// The display form of a user in the identification's text.
constexpr uint8_t kFormatNomAfficheIdentification = 5;
}  // namespace

TMethodeIdentificationIdentifiantUniqueKX::TMethodeIdentificationIdentifiantUniqueKX(
    IPtr<ICustomJournal> AJournal, IPtr<IGestionBaseUtilisateurs> AGestionBaseUTI, StringView ACle,
    TypeSrcIdentifiant AGenreSource)
    : TImplemente(true),
      FJournal(std::move(AJournal)),
      FGestionBaseUTI(std::move(AGestionBaseUTI)),
      FCle(ACle.empty() ? String(kCleIdentiteNameId) : String(ACle)),
      FGenreSource(AGenreSource) {}

IPtr<IResultatIdentification> TMethodeIdentificationIdentifiantUniqueKX::IdentifierDepuisResultat(
    const TResultatAuthentification& AResultat) {
  return Identifier(AResultat.FVecteurIdentite, false);
}

IPtr<IResultatIdentification> TMethodeIdentificationIdentifiantUniqueKX::IdentifierDepuisVecteur(
    const TypeVecteurIdentite& AVecteur) {
  return Identifier(AVecteur, true);
}

void TMethodeIdentificationIdentifiantUniqueKX::Journaliser(bool AJournaliser, const String& ALigne) const {
  // The journal may be nil even when journalling is asked for, so both are tested.
  if (AJournaliser && FJournal) FJournal->Ecrire(ALigne);
}

IPtr<IResultatIdentification> TMethodeIdentificationIdentifiantUniqueKX::Identifier(
    const TypeVecteurIdentite& AVecteur, bool AJournaliser) {
  String valeur;
  // A missing key has its own message, which tells a badly chosen key apart from an identifier
  // that no user recorded.
  if (!AVecteur.TryGetValue(FCle, valeur)) {
    Journaliser(AJournaliser, Format(MethodeIdentificationIdentifiantUnique_RS_CleAbsente_S, FCle));
    return nullptr;
  }
  // Without an open user base nobody is recognised.
  TBaseXiUTI* base = FGestionBaseUTI ? FGestionBaseUTI->GetBase() : nullptr;
  const TXiIdSourceIdentifiant* sources = base != nullptr ? base->GetTable<TXiIdSourceIdentifiant>() : nullptr;
  // The search is limited to the configured kind of source, so the same identifier recorded for
  // another kind does not match. Zero stands for "not found" and also covers a missing base or
  // table.
  const uint32_t numero =
      sources != nullptr ? sources->ChercherNumeroParIdentifiant(FGenreSource, TypeLoginOffusque(valeur)) : 0;
  if (numero == 0) {
    Journaliser(AJournaliser, Format(MethodeIdentificationIdentifiantUnique_RS_AucunUtilisateur_S, valeur));
    return nullptr;
  }
  // A number other than 0 proves that sources, and therefore base, is not null, so both are used
  // from here on without a test.
  const uint32_t numeroUtilisateur = sources->GetArticle(numero).NumeroUtilisateur;
  const TXiUtilisateur& utilisateurs = *base->GetTable<TXiUtilisateur>();
  // Raises the table's missing-record error for a record naming no user.
  const TypeUtilisateur utilisateur = utilisateurs.GetArticle(numeroUtilisateur);
  const String texte =
      Format(u"%s (%s)", utilisateurs.GetNomAffiche(numeroUtilisateur, kFormatNomAfficheIdentification), valeur);
  // Written after the user record has been read, so a record that names a missing user raises
  // before any success is journalled.
  Journaliser(AJournaliser, Format(MethodeIdentificationIdentifiantUnique_RS_IdentificationReussie_S, texte));
  // The login steps and sessions name a user by its ident, not by its
  // place in the table.
  const uint32_t ident = utilisateurs.GetIdent(numeroUtilisateur);
  // The first argument is the user kind, and the same ident fills the three that follow it.
  return Creer<TResultatIdentificationSamlAssertion>(0, ident, ident, ident, texte, utilisateur.SecretAuthentification,
                                                     RRL_LoginOk);
}

}  // namespace ql
