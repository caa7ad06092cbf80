/*
 * Gives the update service's errors their texts and their serialised form. Each Serialiser and
 * Deserialiser pair handles the TErreur part first and then its own fields, in one identical
 * order, because the values are read back by position. GetTexte formats those fields into a
 * resource string when asked. DeclarerErreursSvcMaj registers the concrete classes and has to run
 * before a reply is read.
 */
#include "controller/miseajour/ErreursSvcMaj.h"

#include "controller/miseajour/EvenementsSvcMaj.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

// Serves every subclass with a single text, so these need only supply a GetTexte.
void TSvcMajErreurUnTexte::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FTexte);
}

void TSvcMajErreurUnTexte::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  FTexte = AFormateur.LireString();
}

String TSvcMajErreurVersionInexistante::GetTexte() { return Format(ErreursSvcMaj_RS_VersionIncorrecte_S, FTexte); }

String TSvcMajErreurVersionEnCours::GetTexte() { return Format(ErreursSvcMaj_RS_VersionEnCours_S, FTexte); }

// Builds a temporary journal event with the same code and borrows its sentence, so a change to
// TEvenementErrConnecWinHttp::GetTexte changes this text too.
String TSvcMajErreurConnecWinHttp::GetTexte() { return Creer<TEvenementErrConnecWinHttp>(FCodeErreur)->GetTexte(); }

void TSvcMajErreurConnecWinHttp::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireInteger(FCodeErreur);
}

void TSvcMajErreurConnecWinHttp::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  FCodeErreur = AFormateur.LireInteger();
}

String TSvcMajErreurPlaceDisqueInsuffisante::GetTexte() {
  // The drive comes first in the sentence: "C:" and 120 give "lecteur C: est insuffisante (120 Mo
  // restants)".
  return Format(ErreursSvcMaj_RS_EspaceDisqueInsuffisant_SD, FLecteur, FMegaOctetsRestants);
}

void TSvcMajErreurPlaceDisqueInsuffisante::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  // The number precedes the drive here, the reverse of the sentence; Deserialiser relies on this
  // order.
  AFormateur.EcrireInteger(FMegaOctetsRestants);
  AFormateur.EcrireString(FLecteur);
}

void TSvcMajErreurPlaceDisqueInsuffisante::Deserialiser(IFormatter& AFormateur,
                                                        TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  FMegaOctetsRestants = AFormateur.LireInteger();
  FLecteur = AFormateur.LireString();
}

String TSvcMajErreurTypeMimeNonValide::GetTexte() { return Format(ErreursSvcMaj_RS_TypeMimeNonValide, FTypeMime); }

void TSvcMajErreurTypeMimeNonValide::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FTypeMime);
  // The content travels with the error although GetTexte leaves it out: GetContenuReponse hands it
  // to callers on the receiving side.
  AFormateur.EcrireString(FContenuReponse);
}

void TSvcMajErreurTypeMimeNonValide::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TErreur::Deserialiser(AFormateur, AFormat);
  FTypeMime = AFormateur.LireString();
  FContenuReponse = AFormateur.LireString();
}

String TSvcMajErreurFichierNonSigne::GetTexte() { return Format(ErreursSvcMaj_RS_FichierNonSigne, FTexte); }

String TSvcMajErreurInstallation::GetTexte() { return Format(ErreursSvcMaj_RS_ErreurInstallation, FTexte); }

String TSvcMajErreurSignature::GetTexte() { return ChargerChaineRessource(ErreursSvcMaj_RS_ErreurSignature); }

void DeclarerErreursSvcMaj() {
  // TSvcMajErreurUnTexte is left out, being only a base. A new concrete error needs its own line
  // here, or a reply naming it cannot be re-created.
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurVersionInexistante);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurConnecWinHttp);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurInstallation);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurVersionEnCours);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurTypeMimeNonValide);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurFichierNonSigne);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurPlaceDisqueInsuffisante);
  QL_DECLARER_META_INFO_CLASSE(TSvcMajErreurSignature);
}

}  // namespace ql
