/*
 * Runs the reading or writing of a named item as four steps and turns their errors into one
 * exception. Serialiser and Deserialiser hand the virtual steps, as lambdas, to one shared
 * template and differ in title and exception type.
 */
#include "data/netdonnees/CustomNetDonnee.h"

#include "data/netdonnees/NetException.h"
#include "framework/serialisation/resultats/Resultat.h"

namespace ql {

namespace {

// Runs the four steps in order and raises E with every error gathered under
// the title naming the item.
template <class E, class F1, class F2, class F3, class F4>
void ExecuterEtapesNetDonnee(TPatternVerifie<String> ATitre, const String& ANom, F1&& AAvant, F2&& AEntete, F3&& ADonnees,
                             F4&& AApres) {
  IPtr<IResultat> erreur;
  AjouterErreurFormateeResultat(AAvant(), erreur, ATitre, ANom);
  AjouterErreurFormateeResultat(AEntete(), erreur, ATitre, ANom);
  // Entered even after the header step has reported an error, so an override cannot assume that
  // the header succeeded.
  AjouterErreurFormateeResultat(ADonnees(), erreur, ATitre, ANom);
  AjouterErreurFormateeResultat(AApres(), erreur, ATitre, ANom);
  if (erreur) throw E(erreur);
}

}  // namespace

TCustomNetDonnee::TCustomNetDonnee(IInterface* ANetBase, String ANom)
    : TImplemente(false),
      FOnDelete(TInvocateurMultiple::CreerInvocateur<TOnDeleteCustomNetDonnee>(geiPoursuivre)),
      FNom(std::move(ANom)),
      FNetBase(ANetBase) {
  IPtr<IInfosNetBase> infos;
  // The counted reference ends with the constructor and only the raw pointer stays. It is null for
  // a null base or one without the interface.
  if (FNetBase != nullptr && Supports<IInfosNetBase>(IPtr<IInterface>(FNetBase), infos)) FInfosNetBase = infos.Get();
}

TCustomNetDonnee::~TCustomNetDonnee() {
  // The subclass part is already destroyed here: a subscriber can use the pointer as an identity
  // or read the name, but must not rely on subclass behaviour.
  FOnDelete->Invocateur()(this);
  FInfosNetBase = nullptr;
}

void TCustomNetDonnee::SetEnvoiPartiel(bool AValeur) {
  if (AValeur == FEnvoiPartiel) return;
  // Set before the hook, which therefore sees the new value through GetEnvoiPartiel.
  FEnvoiPartiel = AValeur;
  if (AValeur)
    ActiverEnvoiPartiel();
  else
    DesactiverEnvoiPartiel();
}

void TCustomNetDonnee::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  ExecuterEtapesNetDonnee<EExceptionSerializationNetDonnee>(
      CustomNetDonnee_RS_ErreurSerialisation, FNom, [&] { return AvantSerialisation(); },
      [&] { return SerialiserEntete(AFormateur); }, [&] { return SerialiserDonnees(AFormateur); },
      [&] { return ApresSerialisation(); });
}

void TCustomNetDonnee::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  ExecuterEtapesNetDonnee<EExceptionDeserializationNetDonnee>(
      CustomNetDonnee_RS_ErreurDeserialisation, FNom, [&] { return AvantDeserialisation(); },
      [&] { return DeserialiserEntete(AFormateur); }, [&] { return DeserialiserDonnees(AFormateur); },
      [&] { return ApresDeserialisation(); });
}

IPtr<IResultat> TCustomNetDonnee::TraiterCommande(TCommandeModification&) { return nullptr; }

}  // namespace ql
