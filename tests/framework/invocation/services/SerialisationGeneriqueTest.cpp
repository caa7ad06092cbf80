#include "framework/invocation/services/SerialisationGenerique.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "framework/base/Encodage.h"
#include "framework/base/Flux.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreTableauDynamique.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/systeme/LigneDeCommande.h"
#include "tests/commun/PicMemoire.h"
#include "tests/commun/RoleEnfant.h"

namespace ql::test_SerialisationGenerique {
namespace {

using M = TypeModesParametre;

IPtr<ISerialisateurParametre> Raw(int32_t ATaille) { return Creer<TSerialisateurParametreRaw>(ATaille, ATaille); }
IPtr<ISerialisateurParametre> Double() { return Creer<TSerialisateurParametreFlottant>(8, 8); }
IPtr<ISerialisateurParametre> Texte() { return Creer<TSerialisateurParametreString>(true); }

struct TParam {
  const char16_t* Nom;
  M Modes;
  IPtr<ISerialisateurParametre> Serialisateur;
};

// A method of the given parameters (the first named "Result" makes it a
// function), its frame computed.
IPtr<TInfoMethodeServiceInvocable> Methode(StringView ANom, std::vector<TParam> AParametres) {
  auto methode = Creer<TInfoMethodeServiceInvocable>(true);
  methode->Nom = String(ANom);
  methode->AjouterParametres(static_cast<int32_t>(AParametres.size()));
  for (size_t i = 0; i < AParametres.size(); ++i) {
    TInfoParametreServiceInvocable* p = methode->GetParametre(static_cast<int32_t>(i));
    p->Nom = AParametres[i].Nom;
    p->ModesAPriori = AParametres[i].Modes;
    p->DefinirSerialisateur(AParametres[i].Serialisateur);
  }
  methode->AvecValeurRetour = !AParametres.empty() && methode->GetParametre(0)->Nom == u"Result";
  methode->CalculerPile();
  return methode;
}

// The frame of the worked example: Result: Integer, A: Integer, B: Double, var C: string.
IPtr<TInfoMethodeServiceInvocable> MethodeExemple() {
  return Methode(u"Calculer", {{u"Result", M{mpSortant, mpParReference}, Raw(4)},
                               {u"A", M{mpEntrant}, Raw(4)},
                               {u"B", M{mpEntrant}, Double()},
                               {u"C", M{mpEntrant, mpSortant, mpParReference}, Texte()}});
}

TEST(SerialisationGenerique, WorkedExampleFrame) {
  auto m = MethodeExemple();
  EXPECT_EQ(m->OffsetInterface, 24);
  EXPECT_EQ(m->TaillePile, 32);
  EXPECT_EQ(m->MasqueSse, 4);
  EXPECT_TRUE(m->ResultatDansRegistre());
  const struct {
    int32_t Offset;
    M Modes;
  } attendus[] = {{0, M{mpSortant}}, {32, M{mpEntrant}}, {40, M{mpEntrant}}, {48, M{mpEntrant, mpSortant, mpParReference}}};
  for (int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(m->GetParametre(i)->Offset, attendus[i].Offset);
    EXPECT_EQ(m->GetParametre(i)->Modes, attendus[i].Modes);
  }
  // The frame buffer is TaillePile + 24 bytes: C's pointer slot ends it.
  EXPECT_EQ(m->TaillePile + 24, 56);
  EXPECT_EQ(m->GetParametre(3)->Offset + 8, 56);
}

TEST(SerialisationGenerique, FrameEdgeCases) {
  auto vide = Methode(u"Vide", {});
  EXPECT_EQ(vide->TaillePile, 32);
  EXPECT_EQ(vide->MasqueSse, 0);

  // A managed result is not returned in the register: by reference at 32,
  // and the register-slot scan starts at it.
  auto texte = Methode(u"Texte", {{u"Result", M{mpSortant, mpParReference}, Texte()}, {u"X", M{mpEntrant}, Double()}});
  EXPECT_FALSE(texte->ResultatDansRegistre());
  EXPECT_EQ(texte->GetParametre(0)->Offset, 32);
  EXPECT_EQ(texte->GetParametre(0)->Modes, (M{mpSortant, mpParReference}));
  EXPECT_EQ(texte->GetParametre(1)->Offset, 40);
  EXPECT_EQ(texte->MasqueSse, 4);

  // Three doubles fill register slots 1-3; a fourth is beyond the scan.
  auto doubles = Methode(u"D", {{u"A", M{mpEntrant}, Double()}, {u"B", M{mpEntrant}, Double()},
                                {u"C", M{mpEntrant}, Double()}, {u"D", M{mpEntrant}, Double()}});
  EXPECT_EQ(doubles->MasqueSse, 14);
  EXPECT_EQ(doubles->TaillePile, 48);  // 8 + 4 x 8 = 40, rounded up to 16

  // A double passed by reference does not travel in a register.
  auto parReference = Methode(u"R", {{u"A", M{mpEntrant, mpSortant, mpParReference}, Double()}});
  EXPECT_EQ(parReference->MasqueSse, 0);
}

// A value of exactly ATaille bytes: Raw rounds small sizes up to a power of
// two, so other small sizes are compact records of bytes.
IPtr<ISerialisateurParametre> DeTaille(int32_t ATaille) {
  if (ATaille >= 8 || (ATaille & (ATaille - 1)) == 0) return Creer<TSerialisateurParametreRaw>(ATaille, 1);
  auto record = Creer<TSerialisateurParametreRecord>(true);
  record->SetEstCompacte(true);
  record->AjouterChamps(ATaille);
  for (int32_t i = 0; i < ATaille; ++i) {
    record->GetChamp(i)->Nom = u"Octet" + String(1, static_cast<char16_t>(u'0' + i));
    record->GetChamp(i)->DefinirSerialisateur(Raw(1));
  }
  record->CalculerDisposition();
  EXPECT_EQ(record->Taille(), ATaille);
  return IPtr<ISerialisateurParametre>(record);
}

TEST(SerialisationGenerique, FinalModesFromAPrioriModesAndSize) {
  const M entrant{mpEntrant}, parReference{mpEntrant, mpParReference};
  const struct {
    M APriori;
    int32_t Taille;
    M Attendu;
  } cas[] = {
      {entrant, 3, parReference},                                   // 3-byte record: by reference
      {entrant, 8, entrant},                                        // 8 bytes stay by value
      {entrant, 12, entrant},                                       // 8 or more stays by value
      {entrant, 4, entrant},
      {M{mpEntrant, mpRegles32En64}, 3, entrant},                   // short: by value under the 32-bit rule
      {M{mpEntrant, mpRegles32En64}, 6, parReference},
      {parReference, 4, entrant},                                   // const of passable size: by value
      {parReference, 3, parReference},
      {M{mpEntrant, mpParReference, mpRegles32En64}, 3, entrant},
      {M{mpEntrant, mpParReference, mpRegles32En64}, 8, parReference},
      {M{mpSortant, mpParReference}, 4, M{mpSortant, mpParReference}},  // out stays
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(testing::Message() << int(c.APriori.Bits) << " / " << c.Taille);
    auto m = Methode(u"M", {{u"P", c.APriori, DeTaille(c.Taille)}});
    EXPECT_EQ(m->GetParametre(0)->Modes, c.Attendu);
  }
}

// A record serializer of three fields (Byte, Integer, Byte).
IPtr<TSerialisateurParametreRecord> Enregistrement(bool ACompacte) {
  auto record = Creer<TSerialisateurParametreRecord>(true);
  record->SetEstCompacte(ACompacte);
  record->AjouterChamps(3);
  const int32_t tailles[] = {1, 4, 1};
  const char16_t* noms[] = {u"Genre", u"Nombre", u"Drapeau"};
  for (int32_t i = 0; i < 3; ++i) {
    record->GetChamp(i)->Nom = noms[i];
    record->GetChamp(i)->DefinirSerialisateur(Raw(tailles[i]));
  }
  record->CalculerDisposition();
  return record;
}

TEST(SerialisationGenerique, RecordLayouts) {
  auto normal = Enregistrement(false);
  EXPECT_EQ(normal->Taille(), 12);
  auto compact = Enregistrement(true);
  EXPECT_EQ(compact->Taille(), 6);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(normal->GetChamp(i)->Offset, (std::array{0, 4, 8})[i]);
    EXPECT_EQ(compact->GetChamp(i)->Offset, (std::array{0, 1, 5})[i]);
  }
  // A 12-byte record parameter stays by value, the 6-byte one goes by reference.
  auto m = Methode(u"M", {{u"R", M{mpEntrant}, IPtr<ISerialisateurParametre>(normal)},
                          {u"C", M{mpEntrant}, IPtr<ISerialisateurParametre>(compact)}});
  EXPECT_EQ(m->GetParametre(0)->Modes, M{mpEntrant});
  EXPECT_EQ(m->GetParametre(1)->Modes, (M{mpEntrant, mpParReference}));
  EXPECT_EQ(m->GetParametre(1)->Offset, 48);
}

TEST(SerialisationGenerique, PathsCouplingsAndSerializerChanges) {
  auto tableau = Creer<TSerialisateurParametreTableauDynamique>(true);
  tableau->DefinirSerialisateurElements(IPtr<ISerialisateurParametre>(Enregistrement(false)));
  auto m = Methode(u"M", {{u"Valeurs", M{mpEntrant, mpParReference}, IPtr<ISerialisateurParametre>(tableau)},
                          {u"Total", M{mpEntrant}, Raw(4)}});

  EXPECT_EQ(m->Parametres.GetCheminParametre(u"total"), (std::vector<int32_t>{1}));
  EXPECT_EQ(m->Parametres.GetCheminParametre(u"Valeurs.Elements.@Indice"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(m->Parametres.GetCheminParametre(u"Valeurs.Elements.Nombre"), (std::vector<int32_t>{0, 0, 1}));
  EXPECT_EQ(m->Parametres.GetCheminParametre(u"Inconnu.Elements"), (std::vector<int32_t>{-1}));
  EXPECT_EQ(m->Parametres.GetCheminParametre(u"Valeurs.Rien.X"), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(m->ParametreDeChemin(u"Valeurs.Elements.Drapeau")->Nom, u"Drapeau");
  EXPECT_EQ(m->ParametreDeChemin(u"Valeurs.Rien"), nullptr);

  // Paths naming nothing are refused rather than stored.
  EXPECT_THROW(m->CouplerParametres(u"Valeurs.Elements.Nombre", u"Rien"), EArgumentException);
  EXPECT_THROW(m->DeclarerSerialisateurParametre(u"Rien", Raw(4)), EArgumentException);
  m->CouplerParametres(u"Valeurs.Elements.Nombre", u"Valeurs.Elements.Genre");
  ASSERT_EQ(m->InfoCouplages.size(), 1u);

  // Containers of one call, coupled by the paths.
  std::vector<TConteneurParametre*> conteneurs;
  for (int32_t i = 0; i < m->NombreParametres(); ++i) conteneurs.push_back(m->GetParametre(i)->CreerConteneur());
  m->InfoCouplages[0].CouplerConteneurs(conteneurs);
  TConteneurParametre* elements = conteneurs[0]->GetSousConteneurs(0);
  ASSERT_EQ(elements->GetSousConteneurs(1)->NombreConteneursCouples(), 1);
  EXPECT_EQ(elements->GetSousConteneurs(1)->GetConteneursCouples(0), elements->GetSousConteneurs(0));
  // A coupling whose path leaves the call's containers is refused.
  EXPECT_THROW(TypeInfoCouplageParametresServiceInvocable::Create({5}, {0}).CouplerConteneurs(conteneurs),
               EArgumentOutOfRangeException);
  for (int32_t i = 0; i < m->NombreParametres(); ++i) m->GetParametre(i)->LibererConteneur(conteneurs[i], true);

  // A compatible serializer replaces the current one; an incompatible one is refused.
  TInfoParametreServiceInvocable* total = m->GetParametre(1);
  auto compatible = Raw(4);
  total->DefinirSerialisateur(compatible);
  EXPECT_EQ(total->Serialisateur, compatible);
  try {
    m->DeclarerSerialisateurParametre(u"Total", Raw(8));
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Les types sérialisateurs de paramètres sont incompatibles.");
  }
  EXPECT_EQ(total->Serialisateur, compatible);
}

// AEnregistrementCompact: the older form does not carry compactness.
IPtr<TInfoServiceInvocable> ServiceExemple(bool AEnregistrementCompact) {
  auto service = Creer<TInfoServiceInvocable>(true);
  service->GuidService = QL_GUID("{0C7A3E51-2B4D-4F68-9E1A-7D5C3B2A1F09}");
  service->NomService = u"IServiceExemple";
  service->AutorisationsSpeciales = 0x8100;
  service->DimensionnerMethodes(3);
  service->Methodes[0]->Nom = u"QueryInterface";
  service->Methodes[1]->Nom = u"_AddRef";
  service->Methodes[2]->Nom = u"_Release";
  for (int32_t i = 0; i < 3; ++i) service->Methodes[i]->CalculerPile();
  auto calculer = MethodeExemple();
  calculer->AutorisationsSpeciales = 0x10;
  calculer->GetParametre(2)->SetNePasLibererLaValeur(true);
  calculer->CouplerParametres(u"A", u"B");
  service->Methodes.push_back(calculer);
  auto texte = Methode(u"Texte", {{u"Result", M{mpSortant, mpParReference}, Texte()},
                                  {u"Ensemble", M{mpEntrant, mpRegles32En64}, Creer<TSerialisateurParametreRaw>(3, 1)},
                                  {u"Rec", M{mpEntrant, mpParReference}, IPtr<ISerialisateurParametre>(Enregistrement(AEnregistrementCompact))}});
  service->Methodes.push_back(texte);
  return service;
}

IPtr<TInfoServiceInvocable> AllerRetour(const IPtr<TInfoServiceInvocable>& AService, TypeClasseFormatSerialisation AFormat) {
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  ecrivain->EcrireObjet(IPtr<IInterface>(AService), AFormat);
  const auto octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  IPtr<IInterface> lu = lecteur->LireObjet(AFormat, TInfoServiceInvocable::ClassInfo());
  EXPECT_EQ(lecteur->GetFlux()->GetPosition(), static_cast<int64_t>(octets.size()));
  IPtr<IInfoServiceInvocable> info = Interroger<IInfoServiceInvocable>(lu);
  return IPtr<TInfoServiceInvocable>(dynamic_cast<TInfoServiceInvocable*>(info.Get()));
}

// Compares what both forms carry: names, frames, final modes, serializers' sizes.
void ComparerDescriptions(TInfoServiceInvocable& AAttendu, TInfoServiceInvocable& ALu) {
  EXPECT_EQ(ALu.GuidService, AAttendu.GuidService);
  EXPECT_EQ(ALu.NomService, AAttendu.NomService);
  ASSERT_EQ(ALu.NombreMethodes(), AAttendu.NombreMethodes());
  for (int32_t i = 0; i < AAttendu.NombreMethodes(); ++i) {
    TInfoMethodeServiceInvocable& a = *AAttendu.GetMethode(i);
    TInfoMethodeServiceInvocable& l = *ALu.GetMethode(i);
    SCOPED_TRACE(StringVersUtf8(a.Nom));
    EXPECT_EQ(l.Nom, a.Nom);
    EXPECT_EQ(l.AvecValeurRetour, a.AvecValeurRetour);
    EXPECT_EQ(l.AutorisationsSpeciales, a.AutorisationsSpeciales);
    EXPECT_EQ(l.TaillePile, a.TaillePile);
    EXPECT_EQ(l.OffsetInterface, a.OffsetInterface);
    EXPECT_EQ(l.MasqueSse, a.MasqueSse);
    ASSERT_EQ(l.NombreParametres(), a.NombreParametres());
    for (int32_t j = 0; j < a.NombreParametres(); ++j) {
      EXPECT_EQ(l.GetParametre(j)->Nom, a.GetParametre(j)->Nom);
      EXPECT_EQ(l.GetParametre(j)->Offset, a.GetParametre(j)->Offset);
      EXPECT_EQ(l.GetParametre(j)->Modes, a.GetParametre(j)->Modes);
      EXPECT_EQ(l.GetParametre(j)->NePasLibererLaValeur, a.GetParametre(j)->NePasLibererLaValeur);
      ASSERT_TRUE(l.GetParametre(j)->Serialisateur);
      EXPECT_EQ(dynamic_cast<TObject&>(*l.GetParametre(j)->Serialisateur).ClassType(),
                dynamic_cast<TObject&>(*a.GetParametre(j)->Serialisateur).ClassType());
      EXPECT_EQ(l.GetParametre(j)->Taille(), a.GetParametre(j)->Taille());
    }
  }
}

TEST(SerialisationGenerique, FullFormRoundTripsEverything) {
  auto service = ServiceExemple(true);
  auto lu = AllerRetour(service, TFSTout::Classe());
  ASSERT_TRUE(lu);
  ComparerDescriptions(*service, *lu);
  EXPECT_EQ(lu->AutorisationsSpeciales, 0x8100u);
  TInfoMethodeServiceInvocable* calculer = lu->MethodeParNom(u"CALCULER");
  ASSERT_NE(calculer, nullptr);
  EXPECT_EQ(calculer, lu->GetMethode(3));
  ASSERT_EQ(calculer->InfoCouplages.size(), 1u);
  EXPECT_EQ(calculer->InfoCouplages[0].CheminParamUtilisateur, (std::vector<int32_t>{1}));
  EXPECT_EQ(calculer->InfoCouplages[0].CheminParamUtilise, (std::vector<int32_t>{2}));
  TInfoMethodeServiceInvocable* texte = lu->GetMethode(4);
  EXPECT_EQ(texte->GetParametre(1)->ModesAPriori, (M{mpEntrant, mpRegles32En64}));
  EXPECT_EQ(texte->GetParametre(1)->Modes, (M{mpEntrant}));
  // The compact record keeps its compact layout.
  EXPECT_EQ(texte->GetParametre(2)->Taille(), 6);
  EXPECT_EQ(lu->MethodeParNom(u"Absente"), nullptr);
}

TEST(SerialisationGenerique, OlderFormReadsWithAuthorisation256AndNoCouplings) {
  auto service = ServiceExemple(false);
  auto lu = AllerRetour(service, TFSSerialisationGeneriqueV1::Classe());
  ASSERT_TRUE(lu);
  ComparerDescriptions(*service, *lu);
  EXPECT_EQ(lu->AutorisationsSpeciales, 256u);
  EXPECT_EQ(lu->GetAutorisationsSpeciales(), 256u);
  EXPECT_TRUE(lu->GetMethode(3)->InfoCouplages.empty());
  // Final modes come back as a-priori ones.
  EXPECT_EQ(lu->GetMethode(3)->GetParametre(0)->ModesAPriori, M{mpSortant});
  EXPECT_EQ(lu->GetMethode(4)->GetParametre(1)->ModesAPriori, M{mpEntrant});
}

TEST(SerialisationGenerique, GenericFormsWriteTheOffsetOfTheirKind) {
  auto m = MethodeExemple();
  IPtr<IInterface> a(m->GetParametre(1));  // "A" at 32
  const struct {
    TypeClasseFormatSerialisation Format;
    uint8_t Offset;
  } cas[] = {{TFSSerialisationGeneriqueV1::Classe(), 24}, {TFSSerialisationGeneriqueV1SousParametre::Classe(), 32}};
  for (const auto& c : cas) {
    IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
    c.Format->Serialiser(a, *ecrivain);
    const auto octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
    // Nom (length 1, "A"), the offset, then the final modes.
    ASSERT_GE(octets.size(), 10u);
    EXPECT_EQ((std::vector<uint8_t>(octets.begin(), octets.begin() + 10)),
              (std::vector<uint8_t>{1, 0, 0, 0, 'A', c.Offset, 0, 0, 0, 1}));
  }
}

TEST(SerialisationGenerique, ImpossibleCountIsRefusedBeforeAllocation) {
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  ecrivain->EcrireGUID(TGUID{});
  ecrivain->EcrireString(u"IService");
  ecrivain->EcrireInteger(0);
  ecrivain->EcrireInteger(0x7FFFFFFF);  // methods
  const auto octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
  auto service = Creer<TInfoServiceInvocable>(true);
  EXPECT_THROW(service->Deserialiser(*lecteur, TFSTout::Classe()), EReadError);
  EXPECT_EQ(service->NombreMethodes(), 0);
}

// Descriptions a hostile peer may send, each of kTailleDescriptionHostile
// bytes: counts as large as the bytes left allow, over zeros that read as
// empty elements.
constexpr int32_t kTailleDescriptionHostile = 1024 * 1024;
constexpr char kRoleDescriptionHostile[] = "SerialisationGeneriqueEnfant.DISABLED_LitUneDescriptionHostile";

std::vector<uint8_t> OctetsDeService(const IPtr<TInfoServiceInvocable>& AService) {
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  TFSTout::Classe()->Serialiser(IPtr<IInterface>(AService), *ecrivain);
  return static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
}

void EcrireEntier(std::vector<uint8_t>& AOctets, size_t APosition, int32_t AValeur) {
  for (size_t i = 0; i < 4; ++i) AOctets[APosition + i] = static_cast<uint8_t>(static_cast<uint32_t>(AValeur) >> (8 * i));
}

// "Methodes": a service announcing a method per byte, the zeros reading as
// empty methods. "Champs": records nested four deep, each announcing half
// the description's size in fields though only the first is there.
std::vector<uint8_t> DescriptionHostile(StringView AForme) {
  constexpr int32_t kNombreAnnonce = kTailleDescriptionHostile / 2;
  std::vector<uint8_t> octets;
  if (AForme == u"Methodes") {
    auto service = Creer<TInfoServiceInvocable>(true);
    service->DimensionnerMethodes(1);
    octets = OctetsDeService(service);
    // The method count is the integer just before the one method (17 zero-length bytes).
    EcrireEntier(octets, octets.size() - 17 - 4, kNombreAnnonce);
  } else {
    IPtr<ISerialisateurParametre> serialisateur = Raw(4);
    for (int niveau = 0; niveau < 4; ++niveau) {
      auto record = Creer<TSerialisateurParametreRecord>(true);
      TInfoParametreServiceInvocable* champ = record->GetChamp(record->AjouterChamps(1));
      champ->Nom = u"Z";
      champ->DefinirSerialisateur(serialisateur);
      record->CalculerDisposition();
      serialisateur = IPtr<ISerialisateurParametre>(record);
    }
    auto service = Creer<TInfoServiceInvocable>(true);
    service->Methodes.push_back(Methode(u"M", {{u"P", M{mpEntrant}, serialisateur}}));
    octets = OctetsDeService(service);
    // Each record's field count comes just before its field named "Z".
    const std::vector<uint8_t> champZ = {1, 0, 0, 0, 1, 0, 0, 0, 'Z'};
    for (auto i = octets.begin(); (i = std::search(i, octets.end(), champZ.begin(), champZ.end())) != octets.end(); ++i)
      EcrireEntier(octets, static_cast<size_t>(i - octets.begin()), kNombreAnnonce);
  }
  octets.resize(kTailleDescriptionHostile);
  return octets;
}

// The bytes of the descriptions of services of AMethodes empty methods each,
// one after the other as a list holds them; each empty method is one element.
std::vector<uint8_t> OctetsDeServices(const std::vector<int32_t>& AMethodes) {
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  for (const int32_t methodes : AMethodes) {
    auto service = Creer<TInfoServiceInvocable>(true);
    service->DimensionnerMethodes(methodes);
    TFSTout::Classe()->Serialiser(IPtr<IInterface>(service), *ecrivain);
  }
  return static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
}

// A list a hostile peer may send: as many descriptions as fill
// kTailleListeHostile bytes, each one element short of its own budget, read
// whole unless the message's budget stops them.
constexpr int32_t kTailleListeHostile = 4 * 1024 * 1024;
std::vector<uint8_t> ListeHostile() {
  const size_t taille = OctetsDeServices({kNombreMaxElementsDescriptionLue - 1}).size();
  return OctetsDeServices(std::vector<int32_t>((kTailleListeHostile + taille - 1) / taille,
                                               kNombreMaxElementsDescriptionLue - 1));
}

// Reads descriptions from AOctets up to their end, within the reading of one
// message when AMessage; how many were read before one was refused (all of
// them when none was).
size_t DescriptionsLues(const std::vector<uint8_t>& AOctets, bool AMessage) {
  IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(AOctets), true);
  std::optional<TPorteeLectureMessage> message;
  if (AMessage) message.emplace(*lecteur);
  size_t lues = 0;
  try {
    while (lecteur->GetFlux()->GetPosition() < lecteur->GetFlux()->GetSize()) {
      Creer<TInfoServiceInvocable>(true)->Deserialiser(*lecteur, TFSTout::Classe());
      ++lues;
    }
  } catch (const EReadError&) {
  }
  return lues;
}

// Each description read has a budget of its own; within one message, the
// descriptions (each counting for one) share the message's budget, larger
// than a description's.
TEST(SerialisationGenerique, EachDescriptionHasItsOwnBudgetAndTheMessageBoundsThemAll) {
  constexpr int32_t kDescription = kNombreMaxElementsDescriptionLue;
  constexpr int32_t kMessage = kNombreMaxElementsDescriptionsMessage;
  static_assert(kMessage % kDescription == 0);
  constexpr size_t kPleines = kMessage / kDescription;
  const struct {
    const char* Nom;
    std::vector<int32_t> Methodes;
    bool Message;
    size_t Lues;
  } cas[] = {
      {"a description at its budget", {kDescription}, true, 1},
      {"a description past its budget", {kDescription + 1}, true, 0},
      {"a description past its budget, read alone", {kDescription + 1}, false, 0},
      {"a list past a description's budget", {10000, 10000, 10000}, true, 3},
      {"a list at the message's budget",
       std::vector<int32_t>(kPleines, kDescription - 1), true, kPleines},
      // The last description, empty, is one element past the message's budget.
      {"a list past the message's budget", [] {
         std::vector<int32_t> methodes(kPleines, kDescription - 1);
         methodes.push_back(0);
         return methodes;
       }(), true, kPleines},
      {"the same list outside a message", [] {
         std::vector<int32_t> methodes(kPleines, kDescription - 1);
         methodes.push_back(0);
         return methodes;
       }(), false, kPleines + 1},
  };
  for (const auto& c : cas) {
    SCOPED_TRACE(c.Nom);
    EXPECT_EQ(DescriptionsLues(OctetsDeServices(c.Methodes), c.Message), c.Lues);
  }
}

// The role reads one hostile description, or with "Liste" a hostile list
// within one message, and reports whether it was refused, how much the peak
// memory grew while reading it and the size of the input.
TEST(SerialisationGeneriqueEnfant, DISABLED_LitUneDescriptionHostile) {
  String forme;
  ASSERT_TRUE(TLigneDeCommande::ValeurParam(u"Forme", forme));
  const std::vector<uint8_t> octets = forme == u"Liste" ? ListeHostile() : DescriptionHostile(forme);
  const size_t descriptions = octets.size() / OctetsDeServices({kNombreMaxElementsDescriptionLue - 1}).size();
  const int64_t avant = test::PicMemoireResidente();
  bool refusee = false;
  if (forme == u"Liste") {
    refusee = DescriptionsLues(octets, true) < descriptions;
  } else {
    IPtr<IBinaryFormatter> lecteur = Creer<TBinaryFormatter>(TEncoding::UTF8(), new TBytesStream(octets), true);
    try {
      Creer<TInfoServiceInvocable>(true)->Deserialiser(*lecteur, TFSTout::Classe());
    } catch (const Exception&) {
      refusee = true;
    }
  }
  test::SignalerAuParent(std::to_string(refusee) + " " + std::to_string(test::PicMemoireResidente() - avant) + " " +
                         std::to_string(octets.size()));
}

TEST(SerialisationGenerique, HostileDescriptionIsRefusedWithinASmallMultipleOfItsSize) {
  for (const char* forme : {"Methodes", "Champs", "Liste"}) {
    SCOPED_TRACE(forme);
    auto enfant = test::LancerRoleEnfant(kRoleDescriptionHostile, {"-Forme", forme});
    const std::optional<std::string> ligne = test::LigneRoleEnfant(*enfant);
    EXPECT_EQ(enfant->Attendre(), 0);
    ASSERT_TRUE(ligne);
    std::istringstream resultat(*ligne);
    int refusee = 0;
    int64_t croissance = -1;
    int64_t taille = 0;
    resultat >> refusee >> croissance >> taille;
    EXPECT_EQ(refusee, 1);
    EXPECT_GE(croissance, 0);
    EXPECT_GE(taille, kTailleDescriptionHostile);
    // A small multiple: the sanitizers' allocators add a guard zone to every
    // block, which clang's counts at about 8.3 times the input here.
    EXPECT_LE(croissance, 12 * taille);
  }
}

TEST(SerialisationGenerique, EstSansSortie) {
  auto service = Creer<TInfoServiceInvocable>(true);
  service->Methodes.push_back(Methode(u"Entrees", {{u"A", M{mpEntrant}, Raw(4)}}));
  EXPECT_TRUE(service->EstSansSortie(true));
  // Content coming back in an in-and-out value counts only when strict.
  service->Methodes.push_back(Methode(u"Contenu", {{u"O", M{mpEntrant, mpSortant}, Raw(8)}}));
  EXPECT_TRUE(service->EstSansSortie(false));
  EXPECT_FALSE(service->EstSansSortie(true));
  service->Methodes.push_back(Methode(u"Sortie", {{u"R", M{mpSortant, mpParReference}, Raw(4)}}));
  EXPECT_FALSE(service->EstSansSortie(false));
}

TEST(SerialisationGenerique, TraceFormNamesSectionsAndModes) {
  auto service = ServiceExemple(true);
  IPtr<IBinaryFormatter> ecrivain = Creer<TBinaryFormatter>(TEncoding::UTF8(), nullptr, true);
  // The binary formatter leaves no trace of sections: the trace form writes
  // through without failing and holds the names of the modes.
  TFSPourTrace::Classe()->Serialiser(IPtr<IInterface>(service), *ecrivain);
  const auto octets = static_cast<TMemoryStream*>(ecrivain->GetFlux())->Bytes();
  const std::string texte(octets.begin(), octets.end());
  EXPECT_NE(texte.find("TInfoMethodeServiceInvocable"), std::string::npos);
  EXPECT_NE(texte.find("Calculer"), std::string::npos);
}

}  // namespace
}  // namespace ql::test_SerialisationGenerique
