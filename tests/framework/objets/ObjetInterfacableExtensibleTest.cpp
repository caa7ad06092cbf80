#include "framework/objets/ObjetInterfacableExtensible.h"

#include <gtest/gtest.h>

namespace ql::test_ObjetInterfacableExtensible {
namespace {

struct IMaison : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{3C5E7A91-2B4D-4E6F-8A1C-3D5E7F9A1B2C}");
  virtual int Pieces() = 0;
};

struct IJardin : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{8F1A2B3C-4D5E-4F60-9172-83A4B5C6D7E8}");
  virtual int Arbres() = 0;
};

struct IGarage : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{B2C3D4E5-F6A7-4B8C-9D0E-1F2A3B4C5D6E}");
  virtual int Places() = 0;
};

class TMaison : public TImplemente<TObjetInterfacableExtensible, IMaison> {
 public:
  explicit TMaison(int* ADestructions, bool ALiberer = true)
      : TImplemente(ALiberer), FDestructions(ADestructions) {}
  int Pieces() override { return 5; }

 protected:
  ~TMaison() override { ++*FDestructions; }

 private:
  int* FDestructions;
};

// An extension; its destructor asks its container for the other extension,
// as an extension going may still use its siblings.
template <class I>
class TExtension : public TImplemente<TObjetInterfacable, I> {
 public:
  explicit TExtension(int* ADestructions)
      : TImplemente<TObjetInterfacable, I>(true), FDestructions(ADestructions) {}

 protected:
  ~TExtension() override {
    IPtr<IInterface> moi(static_cast<IInterface*>(this));
    Supports<IJardin>(moi);
    Supports<IGarage>(moi);
    ++*FDestructions;
  }
  int* FDestructions;
};

class TJardin : public TExtension<IJardin> {
 public:
  using TExtension::TExtension;
  int Arbres() override { return 12; }
};

class TGarage : public TExtension<IGarage> {
 public:
  using TExtension::TExtension;
  int Places() override { return 2; }
};

bool Attacher(const IPtr<IMaison>& AMaison, const TGUID& AGuid, IAvecConteneur* AExtension) {
  return Interroger<IInterfaceExtensible>(AMaison)->AttacherExtension(AGuid, AExtension);
}

class ObjetInterfacableExtensible : public ::testing::Test {
 protected:
  int FMaisons = 0;
  int FExtensions = 0;
};

TEST_F(ObjetInterfacableExtensible, ExtensionsAndContainerAnswerForEachOther) {
  IPtr<IMaison> maison = Creer<TMaison>(&FMaisons);
  TJardin* extensionJardin = Nouveau<TJardin>(&FExtensions);
  TGarage* extensionGarage = Nouveau<TGarage>(&FExtensions);
  ASSERT_TRUE(Attacher(maison, IJardin::IID, extensionJardin));
  ASSERT_TRUE(Attacher(maison, IGarage::IID, extensionGarage));
  EXPECT_EQ(FExtensions, 0);  // kept alive by the container

  // The container answers each extension's own interface pointer.
  IPtr<IJardin> jardin = Interroger<IJardin>(maison);
  ASSERT_TRUE(jardin);
  EXPECT_EQ(jardin.Get(), static_cast<IJardin*>(extensionJardin));
  EXPECT_EQ(Interroger<IGarage>(jardin).Get(), static_cast<IGarage*>(extensionGarage));
  EXPECT_EQ(jardin->Arbres(), 12);
  EXPECT_EQ(Interroger<IMaison>(jardin), maison);
  EXPECT_EQ(Interroger<IGarage>(jardin)->Places(), 2);
  EXPECT_TRUE(Supports<IInterfaceExtensible>(jardin));
  EXPECT_EQ(Interroger<IInterface>(jardin), Interroger<IInterface>(maison));  // the container's identity

  jardin = nullptr;
  maison = nullptr;
  EXPECT_EQ(FMaisons, 1);
  EXPECT_EQ(FExtensions, 2);
}

// An aggregated extension must not free itself when the container's count
// falls to 0 outside the container's destruction: the container lives on
// (created with false), or goes right after and frees it then.
TEST_F(ObjetInterfacableExtensible, LastReferenceReleasedThroughAnExtension) {
  IPtr<IMaison> maison = Creer<TMaison>(&FMaisons);
  ASSERT_TRUE(Attacher(maison, IJardin::IID, Creer<TJardin>(&FExtensions).Get()));
  ASSERT_TRUE(Attacher(maison, IGarage::IID, Creer<TGarage>(&FExtensions).Get()));
  IPtr<IJardin> jardin = Interroger<IJardin>(maison);

  // References on an extension count on the container and keep it alive.
  maison = nullptr;
  EXPECT_EQ(FMaisons, 0);
  EXPECT_EQ(FExtensions, 0);
  EXPECT_EQ(Interroger<IMaison>(jardin)->Pieces(), 5);
  jardin = nullptr;
  EXPECT_EQ(FMaisons, 1);
  EXPECT_EQ(FExtensions, 2);
}

TEST_F(ObjetInterfacableExtensible, ContainerFreedByItsOwnerFreesItsExtensions) {
  TMaison* maison = Nouveau<TMaison>(&FMaisons, false);
  maison->AttacherExtension(IJardin::IID, Creer<TJardin>(&FExtensions).Get());
  maison->AttacherExtension(IGarage::IID, Creer<TGarage>(&FExtensions).Get());
  EXPECT_EQ(maison->CompteurReferences(), 0);
  maison->Free();
  EXPECT_EQ(FMaisons, 1);
  EXPECT_EQ(FExtensions, 2);
}

TEST_F(ObjetInterfacableExtensible, RefusedAttachmentsChangeNothing) {
  IPtr<IMaison> maison = Creer<TMaison>(&FMaisons);
  IPtr<TJardin> premier = Creer<TJardin>(&FExtensions);
  ASSERT_TRUE(Attacher(maison, IJardin::IID, premier.Get()));
  premier = nullptr;

  // Another extension under the same identifier: the first one stays.
  IPtr<TJardin> second = Creer<TJardin>(&FExtensions);
  EXPECT_FALSE(Attacher(maison, IJardin::IID, second.Get()));
  EXPECT_FALSE(second->GetConteneur());
  EXPECT_NE(Interroger<IJardin>(maison).Get(), static_cast<IJardin*>(second.Get()));

  // An extension that does not implement the identifier.
  IPtr<TGarage> garage = Creer<TGarage>(&FExtensions);
  EXPECT_FALSE(Attacher(maison, IJardin::IID, garage.Get()));
  EXPECT_FALSE(Attacher(maison, IMaison::IID, garage.Get()));
  EXPECT_FALSE(garage->GetConteneur());
  EXPECT_FALSE(Supports<IGarage>(maison));

  // An extension that already has a container.
  IPtr<IMaison> autreMaison = Creer<TMaison>(&FMaisons);
  ASSERT_TRUE(Attacher(autreMaison, IGarage::IID, garage.Get()));
  EXPECT_FALSE(Attacher(maison, IGarage::IID, garage.Get()));
  EXPECT_FALSE(Supports<IGarage>(maison));
  garage = nullptr;

  // Unattached extensions go with their own last reference.
  second = nullptr;
  EXPECT_EQ(FExtensions, 1);
  maison = nullptr;
  autreMaison = nullptr;
  EXPECT_EQ(FMaisons, 2);
  EXPECT_EQ(FExtensions, 3);
}

TEST_F(ObjetInterfacableExtensible, ContainerWithoutExtensions) {
  TMaison* maison = Nouveau<TMaison>(&FMaisons, false);
  IPtr<IMaison> reference(maison);
  EXPECT_FALSE(Supports<IJardin>(reference));
  reference = nullptr;
  maison->Free();
  EXPECT_EQ(FMaisons, 1);
}

}  // namespace
}  // namespace ql::test_ObjetInterfacableExtensible
