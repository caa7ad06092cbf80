/*
 * Keeps the hosting information in step with its settings node. The values themselves are held by
 * the base TInfosHebergement: the constructor fills it through Lire, and each setter changes it
 * there before Ecrire copies it back out and rebuilds the whole node. A publication without text
 * and a date of 0 have no element in the file, and their absence reads back as those same values.
 */
#include "controller/parametres/InfosHebergementServeur.h"

#include "controller/parametres/NoeudsParametres.h"

namespace ql {

TInfosHebergementServeur::TInfosHebergementServeur(IPtr<IPersistanceParametresApplicatif> APersistance,
                                                   TGestionnaireInvocateursMultiplesCS* AInvocateurMultiple,
                                                   int32_t ASeuil1, int32_t ASeuil2)
    : TImplemente(AInvocateurMultiple, ASeuil1, ASeuil2), FPersistance(std::move(APersistance)) {
  Lire();
}

void TInfosHebergementServeur::Lire() {
  TypeInfosHebergement infos;
  const TNoeudDOM noeud = TrouverNoeudRacine(*FPersistance, kNoeud);
  const TTypeInfo& typePublication = *TypeInfo<TypePublicationHebergement>();
  for (const TNoeudDOM& element : TXMLUtils::SelectionnerNoeuds(noeud, kElementInfosPublication)) {
    // Unknown kinds are skipped; a later element of a kind wins.
    int64_t ordinal = 0;
    // The ordinal is the index into InfosPublication, while the file holds the kind's name: kinds
    // can be reordered without harming a stored file, but renaming one makes its stored text be
    // skipped.
    if (typePublication.OrdinalDeNom(TXMLUtils::ValeurAttribut(element, kAttributType), ordinal))
      infos.InfosPublication.at(static_cast<size_t>(ordinal)) = TXMLUtils::ValeurTexte(element, u"", u"");
  }
  infos.DateEcheanceHebergement = TXMLUtils::ValeurDateTime(noeud, kElementDateEcheance, 0);
  AffecterInfosHebergement(infos);
}

void TInfosHebergementServeur::Ecrire() {
  // Read back from the base, so a setter must have updated it before calling here; otherwise the
  // former values would be saved.
  const TypeInfosHebergement infos = TInfosHebergement::GetInfosHebergement();
  const TNoeudDOM noeud = RecreerNoeudParametres(*FPersistance, kNoeud);
  const TTypeInfo& typePublication = *TypeInfo<TypePublicationHebergement>();
  for (size_t i = 0; i < infos.InfosPublication.size(); ++i) {
    // With texts "" and "A" at indexes 0 and 1, a single element is written, carrying the name of
    // kind 1.
    if (infos.InfosPublication[i].empty()) continue;
    TXMLUtils::AffecterAttribut(TXMLUtils::AjouterNoeudTexte(noeud, kElementInfosPublication, infos.InfosPublication[i]),
                                kAttributType, typePublication.NomValeur(static_cast<int64_t>(i)));
  }
  if (infos.DateEcheanceHebergement != 0)
    TXMLUtils::AjouterNoeudDatetime(noeud, kElementDateEcheance, infos.DateEcheanceHebergement, true);
  EnregistrerParametres(*FPersistance);
}

TypeInfosHebergement TInfosHebergementServeur::GetInfosHebergement() { return TInfosHebergement::GetInfosHebergement(); }

void TInfosHebergementServeur::SetInfosHebergement(const TypeInfosHebergement& AInfos) {
  TInfosHebergement::SetInfosHebergement(AInfos);
  Ecrire();
}

void TInfosHebergementServeur::SetInfoPublication(TypePublicationHebergement AType, const String& AValeur) {
  TInfosHebergement::SetInfoPublication(AType, AValeur);
  Ecrire();
}

void TInfosHebergementServeur::NotifierInitialisation(const IPtr<IInterlocuteur>&) {
  QL_VERIFIER_SEQUENCE(FSequence);
  // The interlocutor's notification target is the newcomer: the targeted
  // notification reaches it alone.
  Publier();
}

}  // namespace ql
