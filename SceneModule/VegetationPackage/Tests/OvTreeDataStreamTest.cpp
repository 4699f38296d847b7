/*
 * Writes tree data to memory through three stream encodings, reads it back and checks what
 * survives, for whole files and for cut, damaged and hand-written ones. makeFullTreeData() gives a
 * tree with telling values, and the expectSame helpers compare a read tree with it. Hand-written
 * cases are built as text by treeFile(), field() and levels(), and readInto() reads them over an
 * existing object, which shows what keeps its old value. Damaged cases overwrite the bytes of a
 * distinctive number in a binary file and go through loadReporting(), which also hands back the
 * reports of the read.
 */
#include "OvTreeTestSupport.h"

#include "VegetationPackage/OvTreeCellCommand.h"
#include "VegetationPackage/OvTreeInstance.h"

#include "GraphicsPackage/OvViewpoint.h"
#include "StreamPackage/OvK3BinaryStream.h"
#include "StreamPackage/OvK3TextStream.h"
#include "StreamPackage/OvK4TextStream.h"
#include "StreamPackage/Tests/OvObjectFilesInMemory.h"
#include "ObjectPackage/Tests/OvReportCollector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace OvTreeDataStreamTestCases {

using namespace OvScene;
using OvFoundation::OvVec2;
using OvFoundation::OvVec3;
using OvScene::Testing::makeTreeData;
using OvScene::Testing::OvTreeDataHolder;

// A tree data with every member set: two materials (the second without shader), two branch
// levels sharing a primitive, one frond and one leaf-mesh level, and both billboard records.
OvTreeDataHolder makeFullTreeData()
{
  OvTreeDataHolder data = makeTreeData();
  data->editURL() = OvFoundation::OvURL("file:///trees/oak.k3");
  data->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(1, 5, -2), OvVec3<double>(4, 10, 3));
  // 3D from 10 to 80, billboards from 120 to 150, hidden at 900. The inverse ranges follow from
  // these: 1 / (80 - 10) for 3D and 1 / (150 - 120) for billboards. All five differ from the
  // profile a new tree data holds, so a distance that was not read shows.
  data->setLodProfile(10, 80, 120, 150, 900);
  OvTreeData::ST_Material bark(OvGraphics::OvShader::create());
  // The five scalars differ from one another, so two swapped fields show, and they are exact in
  // binary, so the text encodings can be compared with EXPECT_EQ.
  bark.mLightScalar = 0.75f;
  bark.mAlphaScalar = 0.5f;
  bark.mAmbientContrast = 0.25f;
  bark.mTransmissionShadow = 0.125f;
  bark.mTransmissionViewDependence = 2.0f;
  data->editMaterialContainer().push_back(bark);
  // This material has no shader, which makes the round trip cover a null shader beside a real one.
  OvTreeData::ST_Material leaves;
  leaves.mLightScalar = 3.0f;
  data->editMaterialContainer().push_back(leaves);
  OvGraphics::OvPrimitive* trunk = OvScene::Testing::makeBillboardPrimitive();
  // The same trunk stands in both levels on purpose: the round trip checks that the two levels
  // still share one primitive after reading. The null primitive beside it covers draw data with
  // nothing to draw.
  data->editBranchLODs() = {{OvTreeData::ST_DrawData(0, trunk), OvTreeData::ST_DrawData(1, nullptr)},
                            {OvTreeData::ST_DrawData(0, trunk)}};
  data->editFrondLODs() = {{OvTreeData::ST_DrawData(1, OvGraphics::OvPrimitive::create())}};
  // Material 7 does not exist among the two materials. The index is expected back as it was
  // written, so reading must not check it against the material list or clamp it.
  data->editLeafMeshesLODs() = {{OvTreeData::ST_DrawData(7, nullptr), OvTreeData::ST_DrawData(1, nullptr)}};
  OvTreeData::ST_VBillboardsData& vertical = data->editVBillboardsData();
  vertical.mHasVBillboards = true;
  vertical.mMaterialIndex = 1;
  vertical.mNbBillboards = 2;
  vertical.mWidth = 6.5f;
  vertical.mTopCoord = 12.0f;
  vertical.mBottomCoord = -0.5f;
  // Two images of four numbers each, which is the 8 that the file's count field is checked for
  // later.
  vertical.mTexCoords = {0.5f, 1.0f, 0.5f, 1.0f, 1.0f, 1.0f, 0.5f, 1.0f};
  vertical.mPrimitive.reset(OvScene::Testing::makeBillboardPrimitive());
  OvTreeData::ST_HBillboardsData& horizontal = data->editHBillboardsData();
  horizontal.mHasHBillboard = true;
  // A negative index has to come back negative, so the field must be stored as a signed number.
  horizontal.mMaterialIndex = -3;
  horizontal.mCoords = {OvVec3<float>(-1, 4, -1), OvVec3<float>(1, 4, -1), OvVec3<float>(1, 4, 1),
                        OvVec3<float>(-1, 4, 1)};
  horizontal.mTexCoords = {OvVec2<float>(0, 0), OvVec2<float>(1, 0), OvVec2<float>(1, 1), OvVec2<float>(0, 1)};
  // Three numbers, where the two lists above have four entries each. The different length shows
  // that this list goes by its own count. The record's primitive is left unset, so the horizontal
  // record covers a null one and the vertical record a real one.
  horizontal.mTexCoordsShader = {0.25f, 0.75f, 9.0f};
  return data;
}

// Compares the address, the bound and the distances exactly. The centre and the maximum together
// fix the whole box. The inverse ranges have no field of their own in the file, so comparing them
// checks that reading works them out again from the distances.
void expectSameProfile(const OvTreeData& read, const OvTreeData& written)
{
  EXPECT_EQ(read.getURL(), written.getURL());
  EXPECT_EQ(read.getBound().getCenter(), written.getBound().getCenter());
  EXPECT_EQ(read.getBound().getMaximum(), written.getBound().getMaximum());
  EXPECT_EQ(read.getLOD3DStartDistance(), written.getLOD3DStartDistance());
  EXPECT_EQ(read.getLOD3DEndDistance(), written.getLOD3DEndDistance());
  EXPECT_EQ(read.getLODBillBoardStartDistance(), written.getLODBillBoardStartDistance());
  EXPECT_EQ(read.getLODBillBoardEndDistance(), written.getLODBillBoardEndDistance());
  EXPECT_EQ(read.getLODHideDistance(), written.getLODHideDistance());
  EXPECT_EQ(read.getInverse3DRange(), written.getInverse3DRange());
  EXPECT_EQ(read.getInverseBillboardRange(), written.getInverseBillboardRange());
}

// Compares two level lists by shape, material index and whether a primitive is present. Pointers
// cannot be equal, since reading makes new primitives. The size checks are fatal because the loops
// index both lists with the same number; a failure ends this helper but not its caller.
void expectSameLevels(const OvTreeData::LODContainer& read, const OvTreeData::LODContainer& written)
{
  ASSERT_EQ(read.size(), written.size());
  for (size_t level = 0; level < read.size(); ++level) {
    ASSERT_EQ(read[level].size(), written[level].size()) << "level " << level;
    for (size_t i = 0; i < read[level].size(); ++i) {
      EXPECT_EQ(read[level][i].mMaterialIndex, written[level][i].mMaterialIndex);
      EXPECT_EQ(read[level][i].getPrimitive() != nullptr, written[level][i].getPrimitive() != nullptr);
    }
  }
}

// Compares the materials, the three level lists and both billboard records. Shaders and primitives
// are compared only for being there or not. A different number of materials ends the comparison at
// once, as the loop would otherwise ask one side for a material it does not have.
void expectSameRecords(const OvTreeData& read, const OvTreeData& written)
{
  ASSERT_EQ(read.getNbShaders(), written.getNbShaders());
  for (unsigned i = 0; i < read.getNbShaders(); ++i) {
    SCOPED_TRACE("material " + std::to_string(i));
    const OvTreeData::ST_Material& a = read.getMaterial(i);
    const OvTreeData::ST_Material& b = written.getMaterial(i);
    EXPECT_EQ(a.mLightScalar, b.mLightScalar);
    EXPECT_EQ(a.mAlphaScalar, b.mAlphaScalar);
    EXPECT_EQ(a.mAmbientContrast, b.mAmbientContrast);
    EXPECT_EQ(a.mTransmissionShadow, b.mTransmissionShadow);
    EXPECT_EQ(a.mTransmissionViewDependence, b.mTransmissionViewDependence);
    EXPECT_EQ(a.getShader() != nullptr, b.getShader() != nullptr);
  }
  // The level lists are reached through the edit methods, which need a tree that is not const. The
  // cast serves only to read them; nothing is changed.
  OvTreeData& writable = const_cast<OvTreeData&>(read);
  expectSameLevels(writable.editBranchLODs(), const_cast<OvTreeData&>(written).editBranchLODs());
  expectSameLevels(writable.editFrondLODs(), const_cast<OvTreeData&>(written).editFrondLODs());
  expectSameLevels(writable.editLeafMeshesLODs(), const_cast<OvTreeData&>(written).editLeafMeshesLODs());
  const OvTreeData::ST_VBillboardsData& v = read.getVBillboardsData();
  const OvTreeData::ST_VBillboardsData& w = written.getVBillboardsData();
  EXPECT_EQ(v.mHasVBillboards, w.mHasVBillboards);
  EXPECT_EQ(v.mMaterialIndex, w.mMaterialIndex);
  EXPECT_EQ(v.mNbBillboards, w.mNbBillboards);
  EXPECT_EQ(v.mWidth, w.mWidth);
  EXPECT_EQ(v.mTopCoord, w.mTopCoord);
  EXPECT_EQ(v.mBottomCoord, w.mBottomCoord);
  EXPECT_EQ(v.mTexCoords, w.mTexCoords);
  EXPECT_EQ(v.mPrimitive != nullptr, w.mPrimitive != nullptr);
  const OvTreeData::ST_HBillboardsData& h = read.getHBillboardsData();
  const OvTreeData::ST_HBillboardsData& g = written.getHBillboardsData();
  EXPECT_EQ(h.mHasHBillboard, g.mHasHBillboard);
  EXPECT_EQ(h.mMaterialIndex, g.mMaterialIndex);
  EXPECT_EQ(h.mCoords, g.mCoords);
  EXPECT_EQ(h.mTexCoords, g.mTexCoords);
  EXPECT_EQ(h.mTexCoordsShader, g.mTexCoordsShader);
  EXPECT_EQ(h.mPrimitive != nullptr, g.mPrimitive != nullptr);
}

// Carries no state. It exists so that the typed tests below run once for each stream type in the
// list that follows.
template <class Stream> class OvTreeDataRoundTripTest : public ::testing::Test
{
};
// A stream type added here runs through the typed tests with no other change, as they name the
// stream only as TypeParam.
typedef ::testing::Types<OvFoundation::OvK3TextStream, OvFoundation::OvK3BinaryStream, OvFoundation::OvK4TextStream>
    OvTreeDataStreams;
TYPED_TEST_SUITE(OvTreeDataRoundTripTest, OvTreeDataStreams);

TYPED_TEST(OvTreeDataRoundTripTest, ReadBackEqualsWritten)
{
  OvTreeDataHolder written = makeFullTreeData();
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(written.get());
  OvTreeData* read = dynamic_cast<OvTreeData*>(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  // The holder takes over the raw pointer and the reference is added by hand beside it. The other
  // tests that keep a loaded tree in a holder do the same pair of steps.
  OvTreeDataHolder held(read);
  read->addReference();
  expectSameProfile(*read, *written);
  expectSameRecords(*read, *written);
  EXPECT_EQ(read->editBranchLODs()[0][0].getPrimitive(), read->editBranchLODs()[1][0].getPrimitive())
      << "a primitive shared by two levels is read once";
  // The read tree must have made a primitive of its own and not found its way back to the one
  // still in memory.
  EXPECT_NE(read->editBranchLODs()[0][0].getPrimitive(), written->editBranchLODs()[0][0].getPrimitive());
  EXPECT_EQ(read->getVBillboardsData().mPrimitive->getVertexBuffer(0)->getNbVertices(), 4u);
}

TYPED_TEST(OvTreeDataRoundTripTest, AnEmptyLevelIsNotKept)
{
  OvTreeDataHolder written = makeFullTreeData();
  // The branch levels are now of 2, 0 and 1 draw data and come back as 2 and 1, so the level after
  // the empty one moves from number 2 to number 1. The leaf meshes get the empty level in front,
  // so their only filled level, starting with material 7, comes back as level 0.
  written->editBranchLODs().insert(written->editBranchLODs().begin() + 1, OvTreeData::DrawDataLevel());
  written->editLeafMeshesLODs().insert(written->editLeafMeshesLODs().begin(), OvTreeData::DrawDataLevel());
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(written.get());
  OvTreeData* read = dynamic_cast<OvTreeData*>(OvFoundation::Testing::loadFromMemory<TypeParam>(bytes));
  ASSERT_NE(read, nullptr);
  OvTreeDataHolder held(read);
  read->addReference();
  ASSERT_EQ(read->getNbBranchesLOD(), 2u);
  EXPECT_EQ(read->getBranchesDrawData(0).size(), 2u);
  EXPECT_EQ(read->getBranchesDrawData(1).size(), 1u);
  ASSERT_EQ(read->getNbLeafMeshesLOD(), 1u);
  EXPECT_EQ(read->getLeafMeshesDrawData(0)[0].mMaterialIndex, 7u);
  EXPECT_EQ(read->getNbFrondsLOD(), 1u);
  // This record comes after the level lists in the file, so it reads correctly only if the empty
  // levels were consumed in full.
  EXPECT_EQ(read->getHBillboardsData().mTexCoordsShader, written->getHBillboardsData().mTexCoordsShader);
}

// A file cut short at any byte, in every encoding, loads nothing, the whole tree data when only
// its closing lines are missing, or, with a report of its end, a tree data that holds no more than the file did: finite distances and ranges, no more
// materials, levels, draw data or billboard numbers than were written (the element the file
// ends in is not taken), and records its levels and billboards can be read and filed from.
TYPED_TEST(OvTreeDataRoundTripTest, AFileCutShortAnywhereGivesNoMoreThanItHeld)
{
  OvTreeDataHolder written = makeFullTreeData();
  const std::string bytes = OvFoundation::Testing::saveToMemory<TypeParam>(written.get());
  OvGraphics::OvViewpoint* viewpoint = OvGraphics::OvViewpoint::create();
  viewpoint->addReference();
  // The loop stops one byte short of the whole file, so each pass really lacks something; length 0
  // is the empty file.
  for (size_t length = 0; length < bytes.size(); ++length) {
    OvFoundation::Testing::OvReportCollector reports;
    reports.install(8);
    OvFoundation::OvObject* object = OvFoundation::Testing::loadFromMemory<TypeParam>(bytes.substr(0, length));
    const std::vector<std::string> labels = reports.take();
    // The collector is taken out before any check of this pass can fail or skip to the next, so
    // the next pass can install its own.
    reports.uninstall();
    if (object == nullptr)
      continue;
    SCOPED_TRACE("cut after " + std::to_string(length) + " of " + std::to_string(bytes.size()) + " bytes");
    OvTreeData* read = dynamic_cast<OvTreeData*>(object);
    ASSERT_NE(read, nullptr);
    read->addReference();
    OvTreeDataHolder held(read);
    // No report means the reader missed nothing, so the tree must then equal the written one in
    // full. With a report, only the limits below apply.
    if (labels.empty()) {
      // Only the file's closing lines are missing: the tree data is whole.
      expectSameProfile(*read, *written);
      expectSameRecords(*read, *written);
    }
    for (double distance :
         {read->getLOD3DStartDistance(), read->getLOD3DEndDistance(), read->getLODBillBoardStartDistance(),
          read->getLODBillBoardEndDistance(), read->getLODHideDistance()})
      EXPECT_TRUE(std::isfinite(distance));
    EXPECT_TRUE(std::isfinite(read->getInverse3DRange()));
    EXPECT_TRUE(std::isfinite(read->getInverseBillboardRange()));
    EXPECT_LE(read->getNbShaders(), 2u);
    // Pairs each read list with the written one by reference, so the same checks serve branches,
    // fronds and leaf meshes.
    const struct
    {
      OvTreeData::LODContainer& read;
      OvTreeData::LODContainer& written;
    } lists[] = {{read->editBranchLODs(), written->editBranchLODs()},
                 {read->editFrondLODs(), written->editFrondLODs()},
                 {read->editLeafMeshesLODs(), written->editLeafMeshesLODs()}};
    for (const auto& list : lists) {
      ASSERT_LE(list.read.size(), list.written.size());
      for (size_t level = 0; level < list.read.size(); ++level) {
        EXPECT_FALSE(list.read[level].empty()) << "an empty level is never kept";
        ASSERT_LE(list.read[level].size(), list.written[level].size()) << "level " << level;
        for (size_t k = 0; k < list.read[level].size(); ++k) {
          const uint32_t index = list.read[level][k].mMaterialIndex;
          // A draw data whose material number was lost to the cut may stay at 0. Otherwise the
          // number must be the written one: for the first leaf mesh, 7 or 0 and nothing else. The
          // written indices are single digits, so cutting the text cannot leave a shorter number.
          EXPECT_TRUE(index == 0 || index == list.written[level][k].mMaterialIndex) << index;
        }
      }
    }
    const OvTreeData::ST_VBillboardsData& vertical = read->getVBillboardsData();
    EXPECT_LE(vertical.mTexCoords.size(), written->getVBillboardsData().mTexCoords.size());
    const OvTreeData::ST_HBillboardsData& horizontal = read->getHBillboardsData();
    EXPECT_LE(horizontal.mCoords.size(), 4u);
    EXPECT_LE(horizontal.mTexCoords.size(), 4u);
    EXPECT_LE(horizontal.mTexCoordsShader.size(), 3u);

    // From here on the cut tree is used, not just inspected: an instance is filed by its
    // level-of-detail state and both billboard records are updated, which has to work with lists
    // of whatever length the cut left.
    OvTreeCellCommand::OvTreePartInstance part(read);
    OvTreeInstance instance;
    instance.setTreeData(read);
    // Under the written profile these distances fall before the 3D start at 10, inside 10 to 80,
    // inside 120 to 150, between the billboard end and the hide distance, and past 900. A cut file
    // may have kept other distances, so the checks do not expect a particular state.
    for (double distance : {0.0, 40.0, 130.0, 200.0, 1.0e4}) {
      const float state = read->computeLodStateFromDistance(distance);
      part.addInstance(&instance, state);
      OvTreeData::ST_LodInfos infos;
      read->computeLODInfos(state, infos);
      // With no branch level there is no number to look up. With at least one, the level worked
      // out for the state has to exist and hold draw data.
      if (read->getNbBranchesLOD() > 0) {
        EXPECT_FALSE(read->getBranchesDrawData(infos.mBranch.mLevel).empty());
      }
    }
    read->updateVBillboards(*viewpoint, OvFoundation::OvMat4<double>::cIdentity);
    read->updateHBillboards(*viewpoint, OvFoundation::OvMat4<double>::cIdentity);
  }
  viewpoint->removeReference();
  viewpoint->destroy();
}

// The text form of one tree data object around the fields given.
std::string treeFile(const std::string& fields)
{
  // The fields go in exactly as given and in that order, so a case leaves a field out by not
  // passing it. The elements round them are the ones readInto() steps through: the unnamed field,
  // the array, then the object.
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\" ?>\n<>\n<array>\n"
         "<OvTreeData.0 def=\" 1 \" >\n<OvTreeData>\n0\n</OvTreeData>\n" +
         fields + "</OvTreeData.0>\n \n</array>\n</>\n";
}

// The value may itself be made of fields or arrays, which is how records and level lists are
// nested. The line break after the value is added here, so levels() ends without one.
std::string field(const std::string& name, const std::string& value)
{
  return "<" + name + ">\n" + value + "\n</" + name + ">\n";
}

// Writes one level with a draw data for each material number, in order, and a null primitive for
// each. An empty list gives an array with no elements, which is an empty level and not a missing
// one.
std::string drawDataLevel(const std::vector<unsigned>& materials)
{
  std::string text = "<array>\n";
  for (unsigned material : materials)
    text += field("DrawDataMaterialId", std::to_string(material)) + field("DrawDataPrimitive", "null") + " \n";
  return text + "</array>\n \n";
}

// An empty outer list gives a field with no levels, while a list holding one empty list gives one
// level with nothing in it. The leaf-mesh test uses both and expects no level from either.
std::string levels(const std::vector<std::vector<unsigned>>& all)
{
  std::string text = "<array>\n";
  for (const std::vector<unsigned>& level : all)
    text += drawDataLevel(level);
  return text + "</array>";
}

// Reads the text file into the existing tree data.
bool readInto(const std::string& text, OvTreeData& data)
{
  // The stream reads from this buffer, so it is declared first and outlives it.
  std::stringbuf input(text, std::ios_base::in);
  OvFoundation::OvK3TextStream stream(&input);
  if (!stream.readStreamHeader())
    return false;
  // The empty name matches the unnamed element that treeFile() puts round the array.
  stream.readField("");
  // The object is read into the caller's tree data instead of a new one, so the values held before
  // the read can be told from those that came from the file.
  return stream.readArray() && stream.readObject(&data);
}

TEST(OvTreeDataStreamTest, FieldsAndRecordsComeInTheirOrderUnderTheirNames)
{
  OvTreeDataHolder data = makeFullTreeData();
  const std::string text = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3TextStream>(data.get());
  // The spellings belong to the file format, so they are kept letter for letter. "<cFrondLODs>"
  // stands here twice because the leaf meshes are stored in a second field of the same name.
  const char* const names[] = {"<URL>",
                               "<Bound>",
                               "<3DStart>",
                               "<3DEnd>",
                               "<BillboardStart>",
                               "<BillboardEnd>",
                               "<HideDistance>",
                               "<Materials>",
                               "<MaterialLightScalar>",
                               "<MaterialAlphaScalar>",
                               "<MaterialAmbientContrast>",
                               "<MaterialTransmissionShadow>",
                               "<MaterialTransmissionViewDependence>",
                               "<MaterialShader>",
                               "<cBranchLODs>",
                               "<DrawDataMaterialId>",
                               "<DrawDataPrimitive>",
                               "<cFrondLODs>",
                               "<cFrondLODs>",
                               "<VBillboardsData>",
                               "<VBillboadDataHasVBillboard>",
                               "<VBillboadDataMaterialId>",
                               "<VBillboadDataNbBillboards>",
                               "<VBillboadDataWidth>",
                               "<VBillboadDataTopCoord>",
                               "<VBillboadDataBottomCoord>",
                               "<VBillboadDataTexCoordsCount>",
                               "<VBillboadDataTexCoords>",
                               "<VBillboadDataPrimitive>",
                               "<HBillboardsData>",
                               "<HBillboadDataHasHBillboard>",
                               "<HBillboadDataMaterialId>",
                               "<HBillboadDataCoordsCount>",
                               "<HBillboadDataCoords>",
                               "<HBillboadDataTexCoordsCount>",
                               "<HBillboadDataTexCoords>",
                               "<HBillboadDataTexCoordsShaderCount>",
                               "<HBillboadDataTexCoordsShader>",
                               "<HVBillboadDataPrimitive>"};
  size_t position = 0;
  for (const char* name : names) {
    SCOPED_TRACE(name);
    const size_t found = text.find(name, position);
    ASSERT_NE(found, std::string::npos);
    // Searching on from just past the last match forces the names into this order. It also makes
    // the second "<cFrondLODs>" match a second field and not the first one again.
    position = found + 1;
  }
  // The centre's x is 1 and the size's x is 4, so a field starting with 1.0 shows that the centre
  // comes first.
  EXPECT_NE(text.find("<Bound>\n1.0"), std::string::npos) << "the centre, then the size";
  EXPECT_NE(text.find("<VBillboadDataTexCoordsCount>\n8\n"), std::string::npos);
  EXPECT_NE(text.find("<HBillboadDataTexCoordsShaderCount>\n3\n"), std::string::npos);
}

TEST(OvTreeDataStreamTest, MissingFieldsKeepTheirValues_ListsAreEmptied)
{
  OvTreeDataHolder data = makeFullTreeData();
  // Only the 3D start is in the file. The 3D inverse range must follow it, from 1 / 70 to 1 / (80
  // - 50) = 1 / 30, although the end was not read; the billboard range stays 1 / (150 - 120).
  ASSERT_TRUE(readInto(treeFile(field("3DStart", "50")), *data));
  EXPECT_EQ(data->getLOD3DStartDistance(), 50.0);
  EXPECT_EQ(data->getLOD3DEndDistance(), 80.0);
  EXPECT_EQ(data->getLODBillBoardStartDistance(), 120.0);
  EXPECT_EQ(data->getLODBillBoardEndDistance(), 150.0);
  EXPECT_EQ(data->getLODHideDistance(), 900.0);
  EXPECT_DOUBLE_EQ(data->getInverse3DRange(), 1.0 / 30.0);
  EXPECT_DOUBLE_EQ(data->getInverseBillboardRange(), 1.0 / 30.0);
  EXPECT_EQ(data->getURL(), OvFoundation::OvURL("file:///trees/oak.k3"));
  // Materials and levels behave differently from the plain values: with no field in the file they
  // end up empty and do not keep what the tree held.
  EXPECT_EQ(data->getNbShaders(), 0u);
  EXPECT_EQ(data->getNbBranchesLOD(), 0u);
  EXPECT_EQ(data->getNbFrondsLOD(), 0u);
  EXPECT_EQ(data->getNbLeafMeshesLOD(), 0u);
  EXPECT_EQ(data->getVBillboardsData().mTexCoords.size(), 8u) << "a missing record keeps its values";
  EXPECT_TRUE(data->getHBillboardsData().mHasHBillboard);
}

TEST(OvTreeDataStreamTest, ProfilesOutOfOrderOrEmptyAreTakenAsStored)
{
  const struct
  {
    const char* name;
    const char* start;
    const char* end;
    double inverse;
    float stateAtTen;
  } cases[] = {
      {"equal 3D distances", "10", "10", 0.0, 1.0f},
      {"end below start", "10", "5", -0.2, 0.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeTreeData();
    ASSERT_TRUE(readInto(treeFile(field("3DStart", c.start) + field("3DEnd", c.end)), *data));
    // Equal distances give 0 and not a division by zero. An end of 5 below a start of 10 gives 1 /
    // (5 - 10) = -0.2, kept with its sign.
    EXPECT_EQ(data->getInverse3DRange(), c.inverse);
    // Distance 10 is the start in both cases. With the end also at 10 it still counts as full 3D,
    // state 1; with the end at 5 it is already past the end, state 0.
    EXPECT_EQ(data->computeLodStateFromDistance(10.0), c.stateAtTen);
  }
}

// Reads a tree data from K3 binary bytes into `data`, with the reports the read gave.
void loadReporting(const std::string& bytes, OvTreeDataHolder& data, std::vector<std::string>& labels)
{
  // The result goes out through the parameters because a function that uses ASSERT_NE has to
  // return void. A failure here ends only this function, so callers wrap it in
  // ASSERT_NO_FATAL_FAILURE before they use the data.
  OvFoundation::Testing::OvReportCollector reports;
  reports.install(8);
  OvTreeData* loaded =
      dynamic_cast<OvTreeData*>(OvFoundation::Testing::loadFromMemory<OvFoundation::OvK3BinaryStream>(bytes));
  labels = reports.take();
  // The collector is removed before the assertion, which could otherwise return with it still
  // installed.
  reports.uninstall();
  ASSERT_NE(loaded, nullptr);
  loaded->addReference();
  data.reset(loaded);
}

// A stored distance that is not a number (a K3 binary file holds its bits) is reported and
// the one held stays, as the setters do; the other distances are read.
TEST(OvTreeDataStreamTest, DistancesThatAreNotFiniteAreReportedAndKeepTheHeldOnes)
{
  const char* const names[] = {"3D start", "3D end", "billboard start", "billboard end", "hide distance"};
  // The profile a new tree data holds, and so what a refused distance falls back to.
  const double held[] = {100.0, 400.0, 500.0, 600.0, 5000.0};
  // Each number is exact in binary and differs from the others and from the held ones, so its
  // eight bytes can be searched for in the file and a mix-up between fields shows.
  const double stored[] = {111.125, 444.375, 555.625, 666.875, 7777.5};
  OvTreeDataHolder written = makeTreeData();
  ASSERT_TRUE(written->setLodProfile(stored[0], stored[1], stored[2], stored[3], stored[4]));
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(written.get());
  for (size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(names[k]);
    std::string damaged = bytes;
    char pattern[sizeof(double)];
    std::memcpy(pattern, &stored[k], sizeof pattern);
    const size_t at = damaged.find(std::string(pattern, sizeof pattern));
    ASSERT_NE(at, std::string::npos);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The bytes are overwritten in place with as many bytes, so everything after them stays where
    // it was and one distance alone is damaged.
    std::memcpy(&damaged[at], &nan, sizeof nan);

    // A new tree data holds the default profile.
    OvTreeDataHolder data;
    std::vector<std::string> labels;
    ASSERT_NO_FATAL_FAILURE(loadReporting(damaged, data, labels));
    ASSERT_EQ(labels.size(), 1u) << ::testing::PrintToString(labels);
    EXPECT_NE(labels.front().find("The distance is not a finite number"), std::string::npos) << labels.front();
    const double read[] = {data->getLOD3DStartDistance(), data->getLOD3DEndDistance(),
                           data->getLODBillBoardStartDistance(), data->getLODBillBoardEndDistance(),
                           data->getLODHideDistance()};
    // Only the damaged distance falls back. With the 3D end damaged, for example, the tree holds
    // 111.125, 400, 555.625, 666.875 and 7777.5.
    for (size_t i = 0; i < 5; ++i)
      EXPECT_EQ(read[i], i == k ? held[i] : stored[i]) << names[i];
    EXPECT_TRUE(std::isfinite(data->getInverse3DRange()));
    EXPECT_TRUE(std::isfinite(data->getInverseBillboardRange()));
  }
}

// A stored billboard record with a number that is not finite (its width, a corner) would draw
// its quad nowhere, a bound such a number would reach every culling test: each is reported and
// the one held stays; the rest is read.
TEST(OvTreeDataStreamTest, BillboardRecordsWithNumbersThatAreNotFiniteKeepTheHeldOnes)
{
  OvTreeDataHolder written = makeFullTreeData();
  // The three numbers changed here are chosen to occur once in the file, so that each can be found
  // by its bytes. The corner and the bound's centre height replace values that are too common for
  // that.
  written->editVBillboardsData().mWidth = 6.375f;
  written->editHBillboardsData().mCoords[2].z = 1.625f;
  written->editBound() = OvFoundation::OvBox<double>(OvVec3<double>(0, 3.25, 0), OvVec3<double>(2, 6.5, 2));
  const std::string bytes = OvFoundation::Testing::saveToMemory<OvFoundation::OvK3BinaryStream>(written.get());
  const struct
  {
    const char* name;
    float value;
    double height;
    bool vertical;
    bool bound;
  } cases[] = {{"vertical width", 6.375f, 0.0, true, false},
               {"horizontal corner", 1.625f, 0.0, false, false},
               {"bound", 0.0f, 3.25, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string damaged = bytes;
    // The bound's centre height is a double; the billboard numbers are floats.
    const std::string pattern = c.bound ? std::string(reinterpret_cast<const char*>(&c.height), sizeof c.height)
                                        : std::string(reinterpret_cast<const char*>(&c.value), sizeof c.value);
    const size_t at = damaged.find(pattern);
    ASSERT_NE(at, std::string::npos);
    // Four bytes could turn up elsewhere by chance, and then the wrong number might be damaged, so
    // a second match stops the test.
    ASSERT_EQ(damaged.find(pattern, at + 1), std::string::npos);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const float nanFloat = std::numeric_limits<float>::quiet_NaN();
    if (c.bound)
      std::memcpy(&damaged[at], &nan, sizeof nan);
    else
      std::memcpy(&damaged[at], &nanFloat, sizeof nanFloat);

    OvTreeDataHolder data;
    std::vector<std::string> labels;
    ASSERT_NO_FATAL_FAILURE(loadReporting(damaged, data, labels));
    ASSERT_EQ(labels.size(), 1u) << ::testing::PrintToString(labels);
    const char* expected = c.bound      ? "The bound holds a number that is not finite"
                           : c.vertical ? "The vertical billboards hold a number that is not finite"
                                        : "The horizontal billboards hold a number that is not finite";
    EXPECT_NE(labels.front().find(expected), std::string::npos) << labels.front();
    // A new tree data holds no billboards and a null bound: what was damaged stays so, the
    // rest is read.
    const bool verticalRead = c.bound || !c.vertical;
    const bool horizontalRead = c.bound || c.vertical;
    EXPECT_EQ(data->getVBillboardsData().mHasVBillboards, verticalRead);
    EXPECT_EQ(data->getVBillboardsData().mTexCoords.size(), verticalRead ? 8u : 0u);
    EXPECT_EQ(data->getHBillboardsData().mHasHBillboard, horizontalRead);
    EXPECT_EQ(data->getHBillboardsData().mCoords.size(), horizontalRead ? 4u : 0u);
    // The fallback height is taken from a fresh tree data, so the test does not depend on what a
    // null bound holds.
    const double heldHeight = makeTreeData()->getBound().getCenter().y;
    EXPECT_EQ(data->getBound().getCenter().y, c.bound ? heldHeight : 3.25);
  }
}

TEST(OvTreeDataStreamTest, LeafMeshesAreTheSecondFrondField)
{
  const struct
  {
    const char* name;
    std::string fields;
    unsigned fronds;
    unsigned leaves;
  } cases[] = {
      {"one frond field", field("cFrondLODs", levels({{1}, {2, 3}})), 2, 0},
      {"two frond fields", field("cFrondLODs", levels({{1}})) + field("cFrondLODs", levels({{4}, {5}, {6}})), 1, 3},
      {"branches and empty levels",
       field("cBranchLODs", levels({{}, {9}})) + field("cFrondLODs", levels({})) + field("cFrondLODs", levels({{}})), 0,
       0},
  };
  // The meaning of a frond field depends only on its place. One field with two levels gives two
  // frond levels and no leaves; a field of one level followed by one of three gives one frond
  // level and three leaf levels. In the last case the empty levels are dropped, which leaves none
  // of either.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeTreeData();
    ASSERT_TRUE(readInto(treeFile(c.fields), *data));
    EXPECT_EQ(data->getNbFrondsLOD(), c.fronds);
    EXPECT_EQ(data->getNbLeafMeshesLOD(), c.leaves);
  }
  // The counts alone would not show the order inside a level, so this reads one with materials 4
  // and 8 and looks at the second.
  OvTreeDataHolder data = makeTreeData();
  ASSERT_TRUE(readInto(treeFile(field("cFrondLODs", levels({{1}})) + field("cFrondLODs", levels({{4, 8}}))), *data));
  ASSERT_EQ(data->getLeafMeshesDrawData(0).size(), 2u);
  EXPECT_EQ(data->getLeafMeshesDrawData(0)[1].mMaterialIndex, 8u);
}

// The vertical record with the count and the floats given (a negative count leaves the count
// field out), followed by the horizontal record's material, which must still be read.
std::string billboardFields(int count, const std::string& floats)
{
  std::string vertical = field("VBillboadDataHasVBillboard", "1");
  if (count >= 0)
    vertical += field("VBillboadDataTexCoordsCount", std::to_string(count));
  // With no floats the array field is left out altogether, not written as an array without
  // elements.
  if (!floats.empty())
    vertical += field("VBillboadDataTexCoords", "<array>\n" + floats + "\n</array>");
  vertical += field("VBillboadDataPrimitive", "null");
  // The horizontal record holds material 4 and the single corner (1, 2, 3). A reader that stopped
  // at the wrong place in the vertical array would miss these.
  return field("VBillboardsData", vertical) +
         field("HBillboardsData", field("HBillboadDataMaterialId", "4") + field("HBillboadDataCoordsCount", "1") +
                                      field("HBillboadDataCoords", "<array>\n1 2 3 \n</array>"));
}

TEST(OvTreeDataStreamTest, BillboardArraysReadAtMostTheirCount)
{
  const struct
  {
    const char* name;
    int count;
    std::string floats;
    std::vector<float> kept;
  } cases[] = {
      {"count and array agree", 4, "1 2 3 4 ", {1, 2, 3, 4}},
      {"count below the array", 2, "1 2 3 4 ", {1, 2}},
      {"count past the array", 9, "1 2 3 ", {1, 2, 3}},
      {"count zero", 0, "1 2 ", {}},
      {"count missing", -1, "1 2 ", {}},
      {"both missing", -1, "", {}},
      {"empty array", 3, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OvTreeDataHolder data = makeTreeData();
    // The list starts with two numbers, so an empty result shows that they were cleared. A record
    // that is present replaces its list even when the count or the array is missing, unlike a
    // record missing as a whole, which keeps its values.
    data->editVBillboardsData().mTexCoords = {7, 7};
    ASSERT_TRUE(readInto(treeFile(billboardFields(c.count, c.floats)), *data));
    EXPECT_TRUE(data->getVBillboardsData().mHasVBillboards);
    // The shorter of count and array decides: a count of 2 keeps 1 and 2 out of four numbers, a
    // count of 9 keeps the three there are, and a zero or missing count keeps none.
    EXPECT_EQ(data->getVBillboardsData().mTexCoords, c.kept);
    EXPECT_EQ(data->getHBillboardsData().mMaterialIndex, 4) << "the fields after the array are read";
    EXPECT_EQ(data->getHBillboardsData().mCoords, std::vector<OvVec3<float>>{OvVec3<float>(1, 2, 3)});
  }
}

} // namespace OvTreeDataStreamTestCases

namespace OvTreeDataStreamTestCases {

// Fuzz inputs whose arrays hold words no record field reads (the text stream offered them
// again and again as further elements): each file is read to its end, and every tree data
// it gives has a bounded number of materials and levels.
TEST(OvTreeDataStreamTest, ArraysOfUnreadableElementsEnd)
{
  for (int i = 1; i <= 6; ++i) {
    // The path is relative, so the test has to run from the directory that holds Fuzz; otherwise
    // the check on the opened file stops it.
    const std::string name = "Fuzz/Corpus/OvTreeDataFuzz/stalled-array-" + std::to_string(i) + ".k3t";
    SCOPED_TRACE(name);
    std::ifstream file(name, std::ios::binary);
    ASSERT_TRUE(file.good());
    std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    // The first byte of each input is not part of the text and is skipped. The check above for an
    // empty file has to come first, since substr(1) throws on an empty string.
    std::stringbuf buffer(bytes.substr(1), std::ios_base::in);
    OvFoundation::OvK3TextStream stream(&buffer);
    std::vector<OvFoundation::OvObject*> objects;
    stream.load("", objects, nullptr);
    std::vector<OvFoundation::OvObject*> ended;
    for (OvFoundation::OvObject* object : objects) {
      // The list may hold null entries or the same object twice, so those already ended are
      // remembered and each object is destroyed once.
      if (object == nullptr || std::find(ended.begin(), ended.end(), object) != ended.end())
        continue;
      ended.push_back(object);
      if (OvTreeData* data = dynamic_cast<OvTreeData*>(object)) {
        // A loose limit: it allows at most one element per byte of the file, which is enough to
        // catch a reader that keeps adding elements without moving on.
        EXPECT_LE(data->getNbShaders(), bytes.size());
        EXPECT_LE(data->getNbBranchesLOD() + data->getNbFrondsLOD() + data->getNbLeafMeshesLOD(), bytes.size());
      }
      object->destroy();
    }
  }
}

} // namespace OvTreeDataStreamTestCases
