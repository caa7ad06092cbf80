/*
 * Builds trees of results, collects failures under one error and turns the tree into text, an
 * exception or a serialised stream. Collecting goes through AjouterDansCollecte, which creates the
 * error at the first failure and then hands each result to Ajouter, where the tree is kept free of
 * cycles. The text functions walk that tree, and CreerException wraps its root in an EResultat
 * whose message is the root's text. Writing and reading follow the same order, inherited data
 * first, so a change to one side needs the same change to the other.
 */
#include "framework/serialisation/resultats/Resultat.h"

#include "framework/base/Flux.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Reads one result, an object that lives by its interface references: a
// class without IResultat is refused before its content is read. How deep
// sub-results nest is bounded by the formatter, as for every object read.
[[nodiscard]] IPtr<IResultat> LireResultat(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  return Interroger<IResultat>(AFormateur.LireObjet(AFormat, TObjetInterfacable::ClassInfo(), IResultat::IID));
}

// Taking both as IInterface matters: the interfaces inherit it virtually, so an object reached
// through different interfaces still compares equal to itself.
bool MemeObjet(IInterface* A, IInterface* B) { return A == B; }

// True when AObjet is AResultat or one of its descendants, the walk stopping
// at the first match.
bool EstDansArbre(const IPtr<IResultat>& AResultat, IInterface* AObjet) {
  // The root is tested first, so adding a result to itself is caught without any walk.
  if (MemeObjet(AResultat.Get(), AObjet)) return true;
  for (const IPtr<IResultat>& sousResultat : AResultat->GetSousResultats())
    if (EstDansArbre(sousResultat, AObjet)) return true;
  return false;
}

}  // namespace

// ---- TResultat ----

TResultat::TResultat() : TImplemente(true) {}

// Preorder through the interface, so a sub-result of another class answers with its own
// descendants. With A holding A1, then B, the answer is A, A1, B.
TableauResultats TResultat::GetTousLesSousResultats() {
  TableauResultats tous;
  for (const IPtr<IResultat>& sousResultat : FSousResultats) {
    tous.push_back(sousResultat);
    const TableauResultats descendants = sousResultat->GetTousLesSousResultats();
    tous.insert(tous.end(), descendants.begin(), descendants.end());
  }
  return tous;
}

std::unique_ptr<EResultat> TResultat::CreerException() {
  // The exception gets its own counted reference, so this result outlives the caller's last
  // reference for as long as the exception is held.
  IPtr<IResultat> resultat(static_cast<IResultat*>(this));
  // EstAnnulation is virtual: TErreurAnnulation needs only that override to get the cancellation
  // exception.
  if (EstAnnulation()) return std::make_unique<EResultatAnnulation>(std::move(resultat));
  return std::make_unique<EResultat>(std::move(resultat));
}

void TResultat::Ajouter(const IPtr<IResultat>& AResultat) {
  if (!AResultat) return;
  // This result inside what is added would make a cycle.
  if (EstDansArbre(AResultat, static_cast<IResultat*>(this)))
    throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  // Reached only after the cycle check, so a refused result leaves the list unchanged. The result
  // is shared, not copied, and nothing stops the same one from being appended twice.
  FSousResultats.push_back(AResultat);
}

void TResultat::AjouterA(const IPtr<IResultat>& AParent) {
  // Goes through the parent's own Ajouter, so the parent's checks apply.
  if (AParent) AParent->Ajouter(IPtr<IResultat>(static_cast<IResultat*>(this)));
}

void TResultat::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  // The count comes before the objects because reading has no other mark for where the list ends.
  AFormateur.EcrireInteger(NombreSousResultats());
  for (const IPtr<IResultat>& sousResultat : FSousResultats) AFormateur.EcrireObjet(sousResultat, AFormat);
}

void TResultat::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  // Nothing is reserved from the count: the objects read are appended one
  // by one, and data that claims more ends with a read error.
  const int32_t nombre = AFormateur.LireInteger();
  // A dropped object still uses up one turn: a count of 3 with one object that is no result leaves
  // 2 sub-results. A zero or negative count reads nothing.
  for (int32_t i = 0; i < nombre; ++i)
    if (IPtr<IResultat> sousResultat = LireResultat(AFormateur, AFormat)) FSousResultats.push_back(sousResultat);
}

// ---- TErreur_, TErreur ----

void TErreur_::AjouterDansErreur(IPtr<IResultat>& AErreur, StringView AMessage) {
  // AMessage serves only a new error; one that already exists keeps the message it was created
  // with.
  if (!AErreur) AErreur = Creer<TErreur>(String(AMessage));
  AErreur->Ajouter(IPtr<IResultat>(static_cast<IResultat*>(this)));
}

TErreur::TErreur(String AMessage) : FMessage(std::move(AMessage)) {}

void TErreur::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur_::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FMessage);
}

void TErreur::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // The sub-results have to be consumed before the message, as Serialiser wrote them.
  TErreur_::Deserialiser(AFormateur, AFormat);
  FMessage = AFormateur.LireString();
}

// ---- Collecting errors ----

namespace {

// Appends AResultat to AErreur, created first with the message AMessage
// gives, asked for only then.
template <class FMessage>
void AjouterDansCollecte(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur, FMessage&& AMessage) {
  // Leaves before AErreur is touched, so an operation without failures ends with AErreur still
  // nil, which is how callers tell success.
  if (!AResultat) return;
  if (!AErreur) AErreur = Creer<TErreur>(AMessage());
  AErreur->Ajouter(AResultat);
}

// The interface as a result; nil stays nil.
[[nodiscard]] IPtr<IResultat> CommeResultat(const IPtr<IInterface>& AInterface) {
  // Nil means no failure here, so it must not reach the cast, which is for interfaces that have to
  // be results.
  if (!AInterface) return nullptr;
  return InterfaceExigee<IResultat>(AInterface);
}

}  // namespace

void AjouterErreur(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur, StringView AMessage) {
  // Capturing by reference is enough, as the lambda is called, if at all, before this call
  // returns.
  AjouterDansCollecte(AResultat, AErreur, [&] { return String(AMessage); });
}

void AjouterErreurInterface(const IPtr<IInterface>& AInterface, IPtr<IResultat>& AErreur, StringView AMessage) {
  AjouterErreur(CommeResultat(AInterface), AErreur, AMessage);
}

void AjouterErreurFormatee(const IPtr<IInterface>& AInterface, IPtr<IResultat>& AErreur, TPatternExecution AFormat,
                           std::initializer_list<TVarRec> AArguments) {
  AjouterErreurFormateeResultat(CommeResultat(AInterface), AErreur, AFormat, AArguments);
}

void AjouterErreurFormateeResultat(const IPtr<IResultat>& AResultat, IPtr<IResultat>& AErreur,
                                   TPatternExecution AFormat, std::initializer_list<TVarRec> AArguments) {
  // Formatting runs at the first failure alone; later failures cost no formatting, and their
  // arguments leave the message as it is.
  AjouterDansCollecte(AResultat, AErreur, [&] { return Format(AFormat, AArguments); });
}

String TexteResultatComplet(const IPtr<IResultat>& AResultat, bool AAvecTitres, StringView ASeparateur) {
  if (!AResultat) return String();
  String texte = AResultat->GetTexte();
  // For a root "A" with one descendant "B" titled "T" and the separator "; ", the text is "A; T",
  // CR LF, "B". The root's own title is never written, and a descendant with an empty text still
  // gets its separator.
  for (const IPtr<IResultat>& sousResultat : AResultat->GetTousLesSousResultats()) {
    texte += ASeparateur;
    IPtr<IResultatAvecTitre> avecTitre;
    // The interface decides, not the title: a result whose title is empty still adds the CR LF.
    if (AAvecTitres && Supports<IResultatAvecTitre>(sousResultat, avecTitre)) texte += avecTitre->GetTitre() + u"\r\n";
    texte += sousResultat->GetTexte();
  }
  return texte;
}

String TexteResultatAvecDetails(const IPtr<IResultat>& AResultat, uint32_t AOptions) {
  if (!AResultat) return String();
  String texte = AResultat->GetTexte();
  // Direct sub-results only; what lies deeper is left to TexteResultatComplet.
  const TableauResultats details = AResultat->GetSousResultats();
  if (details.empty()) return texte;
  const String titre = ChargerChaineRessource(Resultat_RS_Detail);
  // Tested as a bit, so other bits in AOptions do not disturb the choice.
  if ((AOptions & kTexteResultatSurUneLigne) != 0) {
    texte += u" (" + titre + u" ";
    for (size_t k = 0; k < details.size(); ++k) {
      if (k > 0) texte += u" - ";
      texte += details[k]->GetTexte();
    }
    return texte + u")";
  }
  texte += u"\r\n\r\n" + titre + u"\r\n";
  for (const IPtr<IResultat>& detail : details) texte += u"\r\n" + detail->GetTexte();
  return texte;
}

// ---- EResultat ----

EResultat::EResultat(IPtr<IResultat> AResultat)
    : TImplemente(AResultat ? AResultat->GetTexte() : String()), FResultat(std::move(AResultat)) {}

void EResultat::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireObjet(FResultat, AFormat);
}

void EResultat::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EExceptionSerialisable::Deserialiser(AFormateur, AFormat);
  // Read after the base has set the message, so that the result's text can replace it; without a
  // result the message just read stays.
  FResultat = LireResultat(AFormateur, AFormat);
  if (FResultat) SetMessage(FResultat->GetTexte());
}

namespace {

// The constructor of the namespace-scope object below declares the classes during static
// initialisation, with no call needed from elsewhere. A new serialisable result or exception class
// of this kind needs its own line here.
struct TInitialisationResultat {
  TInitialisationResultat() {
    QL_DECLARER_META_INFO_CLASSE(TResultat);
    QL_DECLARER_META_INFO_CLASSE(TErreur);
    QL_DECLARER_META_INFO_CLASSE(TErreurAnnulation);
    QL_DECLARER_META_INFO_CLASSE(EResultat);
    QL_DECLARER_META_INFO_CLASSE(EResultatAnnulation);
    QL_DECLARER_META_INFO_CLASSE(EOperationImpossibleCS);
  }
} const InitialisationResultat;

}  // namespace

}  // namespace ql
