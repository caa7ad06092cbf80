/*
 * Moves one article between memory and a formatter by way of the net record of its table. The
 * table's body, looked up by name in the formatter's context, supplies the buffer, the conversion
 * and the serializer of that record. Everything about the value in memory (containers, copies,
 * size, release) is forwarded to the serializer of the table's record, fetched through Record. An
 * instance made for reading has no table until DeserialiserTout has run, and Record raises until
 * then.
 */
#include "data/netbase/SerialisateurArticle.h"

#include "data/netbase/NetXi.h"
#include "data/netdonnees/CustomNetDonnee.h"
#include "data/netdonnees/TableXiParNom.h"
#include "data/tables/XiCS.h"
#include "framework/base/Format.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

struct TInitialisationSerialisateurArticle {
  TInitialisationSerialisateurArticle() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurArticle); }
} const InitialisationSerialisateurArticle;

// Must not return: its callers go on to use the pointer they have just found null.
[[noreturn]] void LeverNetXiIntrouvable(StringView ANom) {
  throw EExceptionNetXiIntrouvable(Format(u"%s : %s", ChargerChaineRessource(XiCS_RS_TableInexistante), String(ANom)));
}

}  // namespace

TSerialisateurArticle::TSerialisateurArticle(bool ALibererALaDerniereReference)
    : TImplemente(ALibererALaDerniereReference) {}

TSerialisateurArticle::TSerialisateurArticle(TXiClientServeur_* ATable)
    : TImplemente(true), FTable(ATable) {}

ISerialisateurParametre& TSerialisateurArticle::Record() {
  // Fetched at the first need and then kept, so building the serializer asks nothing of the table.
  if (!FRecord) {
    if (FTable == nullptr) LeverNetXiIntrouvable(u"");
    FRecord = FTable->GetSerialiseurContenu();
  }
  return *FRecord;
}

TNetXi& TSerialisateurArticle::NetXi(IFormatter& AFormateur) {
  // Once found, the body is reused whatever formatter is passed, so an instance stays tied to the
  // base of its first use. A missing item and an item that is not a TNetXi both end as null in the
  // cast, and raise the same exception.
  if (FNetXi == nullptr) {
    const String nom = NomTableXiDansFichier(FTable);
    FNetXi = dynamic_cast<TNetXi*>(NetDonneeDuContexte(AFormateur, nom));
    if (FNetXi == nullptr) LeverNetXiIntrouvable(nom);
  }
  return *FNetXi;
}

void TSerialisateurArticle::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                   TypeClasseFormatSerialisation AFormat, bool) {
  TNetXi& netXi = NetXi(AFormateur);
  // A null result means success. The conversion goes through the body's own buffer, which the next
  // article overwrites, so two uses of the same body must not overlap. A failure raises here,
  // before the article has put anything in the formatter.
  if (IPtr<IResultat> erreur = netXi.SerialiserArticle(AConteneur->GetAdresseValeur(), netXi.GetBuffer(), 0, 0))
    erreur->CreerException()->Lever();
  netXi.GetSerialisateur()->Ecrire(netXi.GetBuffer(), AFormateur, AFormat, false);
}

void TSerialisateurArticle::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                 TypeClasseFormatSerialisation AFormat, bool) {
  TNetXi& netXi = NetXi(AFormateur);
  // The buffer still holds the last article handled; without this, whatever Lire leaves untouched
  // would pass from that article into this one.
  netXi.EffacerEnregistrementNet(netXi.GetBuffer());
  netXi.GetSerialisateur()->Lire(netXi.GetBuffer(), AFormateur, AFormat, false);
  // Works on the net record as it came from the stream, so it has to stand between the reading and
  // the conversion into the container.
  netXi.VerifierBooleensNet(netXi.GetBuffer());
  if (IPtr<IResultat> erreur = netXi.DeserialiserArticle(netXi.GetBuffer(), AConteneur->GetAdresseValeur(), 0))
    erreur->CreerException()->Lever();
}

// Containers are made by the record's serializer, so LibererConteneur has to hand them back to
// that same serializer.
TConteneurParametre* TSerialisateurArticle::CreerConteneur(StringView ANom) { return Record().CreerConteneur(ANom); }
void TSerialisateurArticle::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  Record().LibererConteneur(AConteneur, ALiberer);
}
void TSerialisateurArticle::CopierValeur(const void* ASource, void* ADestination, bool ALiberer) {
  Record().CopierValeur(ASource, ADestination, ALiberer);
}
void TSerialisateurArticle::LibererValeur(void* AAdresse, bool ALiberer) { Record().LibererValeur(AAdresse, ALiberer); }
void TSerialisateurArticle::InitialiserValeur(void* AAdresse) { Record().InitialiserValeur(AAdresse); }
void TSerialisateurArticle::DetruireValeur(void* AAdresse, bool ALiberer) {
  Record().DetruireValeur(AAdresse, ALiberer);
}
int32_t TSerialisateurArticle::Taille() { return Record().Taille(); }
int32_t TSerialisateurArticle::Alignement() { return Record().Alignement(); }
bool TSerialisateurArticle::EstGere() { return Record().EstGere(); }
bool TSerialisateurArticle::EstFlottant() { return Record().EstFlottant(); }
int32_t TSerialisateurArticle::NombreRegistres() { return Record().NombreRegistres(); }
bool TSerialisateurArticle::EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) {
  return Record().EstCompatibleAvec(AAutre);
}

IPtr<ISerialisateurParametre> TSerialisateurArticle::GetSerialisateurValeurs() {
  // Called for its effect: it fills FRecord, or raises when there is no table, before the member
  // is returned.
  Record();
  return FRecord;
}

// A service's description is written outside any base (the answer that
// hands a peer its proxies): the table names itself.
void TSerialisateurArticle::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireString(FTable != nullptr ? NomTableXiDansFichier(FTable) : NetXi(AFormateur).GetNom());
}

void TSerialisateurArticle::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  const String nom = AFormateur.LireString();
  // Looked up afresh instead of through NetXi, whose kept body would hide the name just read.
  // Table and record serializer are then taken from this body, so that the three fields describe
  // the same table; leaving FRecord to Record would keep an older one.
  FNetXi = dynamic_cast<TNetXi*>(NetDonneeDuContexte(AFormateur, nom));
  if (FNetXi == nullptr || FNetXi->GetTable() == nullptr) LeverNetXiIntrouvable(nom);
  FTable = FNetXi->GetTable();
  FRecord = FTable->GetSerialiseurContenu();
}

void TSerialisateurArticle::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TSerialisateurParametre::SerialiserPourTrace(AFormateur, AFormat);
  EcrireSection(AFormateur, u"NomNetTable", [&] { AFormateur.EcrireString(NomTableXiDansFichier(FTable)); });
}

}  // namespace ql
