// Every real drawing beside the repository, imported as the program imports
// it, survives saving, loading and saving again byte for byte.

#include "ModelTestSupport.h"

#include "dxf/DXFSampleFiles.h"
#include "dxf/dxfreader.h"
#include "pathmodel/ProjectFile.h"
#include "pathmodel/ToolPathList.h"

#include <gtest/gtest.h>

namespace {

using dxfsamples::kSamples;

class DrawingProjects : public ::testing::TestWithParam<std::string>
{
};

TEST_P(DrawingProjects, SurviveSaveLoadSave)
{
    // An empty parameter is how the sample list signals that no drawings were found, so the test
    // skips instead of failing.
    if (GetParam().empty()) {
        GTEST_SKIP() << "no drawings in " << kSamples;
    }
    PathDataModel model;
    {
        DXFReader reader;
        // The reader's messages on stderr are captured here and dropped at the end of the block,
        // keeping test output quiet.
        testing::internal::CaptureStderr();
        reader.readFile((kSamples / GetParam()).string());
        for (unsigned i = 0; i < reader.blockCount(); ++i) {
            std::unique_ptr<PathPrimitive> block = reader.blockToPathPrimitive(i);
            // Null blocks and blocks without children are not added to the model.
            if (block && block->childCount() > 0) {
                model.addPath(std::move(block), true);
            }
        }
        testing::internal::GetCapturedStderr();
    }
    model.toolPathList()->sync();
    const QByteArray saved = ProjectFile::toText(model);

    PathDataModel other;
    ProjectContent content = ProjectFile::parse(saved);
    other.loadProject(content);
    // other is a fresh model whose root has a different id, so both texts are compared with the
    // root id removed.
    EXPECT_EQ(withoutRootId(QString::fromUtf8(ProjectFile::toText(other))),
              withoutRootId(QString::fromUtf8(saved)));

    // The text is parsed afresh, because content has already been handed to loadProject; loading
    // into the same model keeps its root id, so the texts must match byte for byte.
    content = ProjectFile::parse(saved);
    model.loadProject(content);
    EXPECT_EQ(ProjectFile::toText(model), saved);
}

INSTANTIATE_TEST_SUITE_P(Drawings, DrawingProjects, ::testing::ValuesIn(dxfsamples::sampleFiles()),
                         dxfsamples::testName);

} // namespace
