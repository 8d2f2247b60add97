/*
 * Implements the Direct3D 11 device. Construction creates the device, swap chain, render target,
 * depth buffer, depth, raster and sampler states and the font texture, then sets a 2D projection
 * and the quad and text buffers; CreateGraphics_d3d11 hands the object out only if that setup
 * succeeded. The device holds the drawing state: the bound vertex buffer, the index format,
 * texture flags for units 0 and 1, and the projection, view and model-view matrices. When a
 * buffer, texture or matrix changes, _PrepareShader pushes the matrices and the buffer's input
 * layout to the bound program. While the caller has set no program, _SelectDefaultShader switches
 * among the built-in programs, which Clear creates on its first call.
 */
#include "renderers/d3d11/Graphics_d3d11.h"

#include "engine/Helpers.h"
#include "engine/Log.h"
#include "engine/Window_w32.h"
#include "engine/graphics/CameraMatrices.h"
#include "engine/graphics/DeviceDefaults.h"
#include "engine/graphics/Font.h"
#include "engine/graphics/Quads.h"
#include "renderers/d3d11/Buffer_d3d11.h"
#include "renderers/d3d11/DefaultShaderSelection.h"
#include "renderers/d3d11/RefreshRateMatch.h"
#include "renderers/d3d11/Shader_d3d11.h"
#include "renderers/d3d11/Texture_d3d11.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace braxGame {

namespace {

// Depth 0 at the near plane (0.2), 1 at the far plane (100): far / (near - far), near * far / (near - far).
const float DEPTH_SCALE = -1.002004f;
const float DEPTH_OFFSET = -0.2004008f;

} // namespace

// When setup fails, unique_ptr deletes the half-built device, so a null return leaves nothing
// behind.
Graphics* CreateGraphics_d3d11(Window* window)
{
    std::unique_ptr<Graphics_d3d11> graphics(new Graphics_d3d11(window));
    return graphics->IsReady() ? graphics.release() : nullptr;
}

Graphics_d3d11::Graphics_d3d11(Window* window_) : window(window_)
{
    // On failure none of the 2D setup runs, and CreateGraphics_d3d11 discards the object.
    ready = _Initialize();
    if (!ready)
        return;
    // The 2D projection spans the window size in pixels that _Initialize read.
    Set2D(width, height);
    _Create2DBuffers();
}

bool Graphics_d3d11::_Initialize()
{
    // Without a window, width and height keep their initial values and OutputWindow below stays
    // null, which fails setup.
    if (window) {
        width = static_cast<float>(window->GetWidth());
        height = static_cast<float>(window->GetHeight());
    }
    int numerator = 0, denominator = 1;
    // Queried before the swap chain is made, so vsync can request a rate the output lists; it
    // stays 0/1 when the query fails.
    _GetRefreshRate(&numerator, &denominator);

    Window_w32* nativeWindow = dynamic_cast<Window_w32*>(window);
    DXGI_SWAP_CHAIN_DESC chain = {};
    // A zero width and height make DXGI take the size from the output window's client area.
    chain.BufferDesc.Width = 0;
    chain.BufferDesc.Height = 0;
    const bool vsync = window && window->IsVSync();
    // With vsync the matched rate is requested; without it, 0/1 leaves the choice to DXGI.
    chain.BufferDesc.RefreshRate.Numerator = vsync ? static_cast<UINT>(numerator) : 0;
    chain.BufferDesc.RefreshRate.Denominator = vsync ? static_cast<UINT>(denominator) : 1;
    chain.BufferDesc.Format = DXGI_FORMAT_R8G8B8A8_UNORM;
    chain.BufferDesc.ScanlineOrdering = DXGI_MODE_SCANLINE_ORDER_UNSPECIFIED;
    chain.BufferDesc.Scaling = DXGI_MODE_SCALING_UNSPECIFIED;
    chain.SampleDesc.Count = 1;
    chain.SampleDesc.Quality = 0;
    chain.BufferUsage = DXGI_USAGE_RENDER_TARGET_OUTPUT;
    chain.BufferCount = 1;
    chain.OutputWindow = nativeWindow ? nativeWindow->GetHandle() : nullptr;
    chain.Windowed = window && window->IsFullscreen() ? FALSE : TRUE;
    chain.SwapEffect = DXGI_SWAP_EFFECT_DISCARD;
    chain.Flags = 0;

    D3D_FEATURE_LEVEL featureLevel = D3D_FEATURE_LEVEL_11_0;
    // Without a native window handle there is nothing to present to, so creation is not attempted.
    if (!chain.OutputWindow ||
        FAILED(D3D11CreateDeviceAndSwapChain(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, nullptr, 0,
                                             D3D11_SDK_VERSION, &chain, swapChain.Out(), device.Out(),
                                             &featureLevel, context.Out()))) {
        // All three are reset so that the destructor and the null checks elsewhere find no
        // half-created objects.
        swapChain.Reset();
        device.Reset();
        context.Reset();
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to Create Direct3D Device!");
        return false;
    }

    ComRef<ID3D11Texture2D> backBuffer;
    // The back buffer reference is needed only long enough to make its view and read its size, and
    // is released right after.
    if (FAILED(swapChain->GetBuffer(0, __uuidof(ID3D11Texture2D), reinterpret_cast<void**>(backBuffer.Out())))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to get the back buffer!");
        return false;
    }
    if (FAILED(device->CreateRenderTargetView(backBuffer.Get(), nullptr, backBufferView.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to create the back buffer render target!");
        return false;
    }
    D3D11_TEXTURE2D_DESC backBufferDescription = {};
    backBuffer->GetDesc(&backBufferDescription);
    backBuffer.Reset();

    // The viewport uses the window size, while the depth buffer below takes its size from the back
    // buffer's own description.
    D3D11_VIEWPORT viewport = {0.0f, 0.0f, width, height, 0.0f, 1.0f};
    context->RSSetViewports(1, &viewport);

    D3D11_TEXTURE2D_DESC depthDescription = {};
    depthDescription.Width = backBufferDescription.Width;
    depthDescription.Height = backBufferDescription.Height;
    depthDescription.MipLevels = 1;
    depthDescription.ArraySize = 1;
    // 24 bits of depth with 8 of stencil; the depth view below must use the same format.
    depthDescription.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depthDescription.SampleDesc.Count = 1;
    depthDescription.Usage = D3D11_USAGE_DEFAULT;
    depthDescription.BindFlags = D3D11_BIND_DEPTH_STENCIL;
    ComRef<ID3D11Texture2D> depthTexture;
    if (FAILED(device->CreateTexture2D(&depthDescription, nullptr, depthTexture.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to create the depth/stencil render target!");
        return false;
    }

    D3D11_DEPTH_STENCIL_DESC depthState = {};
    depthState.DepthEnable = TRUE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ALL;
    // Less-or-equal lets geometry drawn again at the same depth still pass the test.
    depthState.DepthFunc = D3D11_COMPARISON_LESS_EQUAL;
    depthState.StencilEnable = FALSE;
    depthState.StencilReadMask = 0xFF;
    depthState.StencilWriteMask = 0xFF;
    depthState.FrontFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_INCR, D3D11_STENCIL_OP_KEEP,
                            D3D11_COMPARISON_ALWAYS};
    depthState.BackFace = {D3D11_STENCIL_OP_KEEP, D3D11_STENCIL_OP_DECR, D3D11_STENCIL_OP_KEEP,
                           D3D11_COMPARISON_ALWAYS};
    if (FAILED(device->CreateDepthStencilState(&depthState, depthOnState.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to create the Depth stencil state!");
        return false;
    }
    // The same description with depth off, bound for 2D drawing and for Set3D when depthTest is
    // false.
    depthState.DepthEnable = FALSE;
    depthState.DepthWriteMask = D3D11_DEPTH_WRITE_MASK_ZERO;
    depthState.DepthFunc = D3D11_COMPARISON_ALWAYS;
    if (FAILED(device->CreateDepthStencilState(&depthState, depthOffState.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to create the disabled Depth stencil state!");
        return false;
    }
    // Depth testing starts on; Set2D in the constructor switches it off right after.
    context->OMSetDepthStencilState(depthOnState.Get(), 1);

    D3D11_DEPTH_STENCIL_VIEW_DESC depthViewDescription = {};
    depthViewDescription.Format = DXGI_FORMAT_D24_UNORM_S8_UINT;
    depthViewDescription.ViewDimension = D3D11_DSV_DIMENSION_TEXTURE2D;
    depthViewDescription.Texture2D.MipSlice = 0;
    if (FAILED(device->CreateDepthStencilView(depthTexture.Get(), &depthViewDescription, depthView.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to set the Depth stencil state!");
        return false;
    }
    // The view holds its own reference to the texture, so the local one can go.
    depthTexture.Reset();
    ID3D11RenderTargetView* target = backBufferView.Get();
    context->OMSetRenderTargets(1, &target, depthView.Get());

    D3D11_RASTERIZER_DESC raster = {};
    raster.FillMode = D3D11_FILL_SOLID;
    raster.CullMode = D3D11_CULL_BACK;
    // Counter-clockwise triangles count as front faces and back faces are culled, so vertex
    // winding decides what is drawn.
    raster.FrontCounterClockwise = TRUE;
    raster.DepthClipEnable = TRUE;
    if (FAILED(device->CreateRasterizerState(&raster, rasterState.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to set the raster state!");
        return false;
    }
    context->RSSetState(rasterState.Get());

    D3D11_SAMPLER_DESC sampler = {};
    // Sampler slot 0 uses point min/mag filtering with linear mips and slot 1 is fully linear;
    // both wrap in every direction.
    sampler.Filter = D3D11_FILTER_MIN_MAG_POINT_MIP_LINEAR;
    sampler.AddressU = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.AddressV = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.AddressW = D3D11_TEXTURE_ADDRESS_WRAP;
    sampler.ComparisonFunc = D3D11_COMPARISON_NEVER;
    // A MaxLOD of FLT_MAX allows every mip level, with the zeroed MinLOD starting at the top
    // level.
    sampler.MaxLOD = FLT_MAX;
    bool samplersMade = SUCCEEDED(device->CreateSamplerState(&sampler, pointSampler.Out()));
    sampler.Filter = D3D11_FILTER_MIN_MAG_MIP_LINEAR;
    samplersMade = samplersMade && SUCCEEDED(device->CreateSamplerState(&sampler, linearSampler.Out()));
    if (!samplersMade) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Unable to set the sampler state!");
        return false;
    }
    ID3D11SamplerState* samplers[2] = {pointSampler.Get(), linearSampler.Get()};
    // Bound once at setup, covering sampler registers 0 and 1 of the pixel stage.
    context->PSSetSamplers(0, 2, samplers);

    Log("Graphics::Graphics() :  (Direct3D 11 Message) Direct3D 11 Graphics Object Initialized Successfully! "
        "Feature Level: " + IntToString(static_cast<int>(featureLevel)));

    // A font texture that fails to build only leaves fontTexture empty; DrawText then draws
    // nothing, and setup still succeeds.
    _CreateFontTexture();
    return true;
}

// Reads the display modes of the first output on the first adapter and lets MatchRefreshRate pick
// a rate for the current width and height; every failure logs and leaves the 0/1 written first.
void Graphics_d3d11::_GetRefreshRate(int* numerator, int* denominator)
{
    *numerator = 0;
    *denominator = 1;
    ComRef<IDXGIFactory> factory;
    if (FAILED(CreateDXGIFactory(__uuidof(IDXGIFactory), reinterpret_cast<void**>(factory.Out())))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to Create Direct3D Factory for determining display mode!");
        return;
    }
    ComRef<IDXGIAdapter> adapter;
    if (FAILED(factory->EnumAdapters(0, adapter.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to Enum adapters for determining display mode!");
        return;
    }
    ComRef<IDXGIOutput> output;
    if (FAILED(adapter->EnumOutputs(0, output.Out()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to Enum adapter outputs for determining display mode!");
        return;
    }
    // The first GetDisplayModeList call only counts the modes; the second fills the vector.
    UINT count = 0;
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, nullptr))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to get display mode list number for determining "
            "display mode!");
        return;
    }
    if (count == 0)
        return;
    std::vector<DXGI_MODE_DESC> modes(count);
    if (FAILED(output->GetDisplayModeList(DXGI_FORMAT_R8G8B8A8_UNORM, DXGI_ENUM_MODES_INTERLACED, &count, modes.data()))) {
        Log("Graphics::Graphics() : (Direct3D 11 Error) Failed to get display mode list for determining display mode!");
        return;
    }
    // The second call can report fewer modes than the first, so the vector is trimmed to that
    // count.
    modes.resize(count);
    std::vector<DisplayModeRate> rates;
    for (const DXGI_MODE_DESC& mode : modes)
        rates.push_back({static_cast<int>(mode.Width), static_cast<int>(mode.Height),
                         static_cast<int>(mode.RefreshRate.Numerator), static_cast<int>(mode.RefreshRate.Denominator)});
    MatchRefreshRate(rates, static_cast<int>(width), static_cast<int>(height), numerator, denominator);
}

void Graphics_d3d11::_CreateFontTexture()
{
    unsigned int* texels = nullptr;
    int fontWidth = 0, fontHeight = 0;
    // The texels arrive as an array that is freed with delete[] below, holding four bytes per
    // texel, as the copy size shows.
    if (!CreateDefaultFontTexture(&texels, &fontWidth, &fontHeight))
        return;
    fontTexture.reset(new Texture_d3d11(this, TEXTURE_2D, fontWidth, fontHeight, nullptr, false));
    // Unlock follows only a successful Lock; if Lock fails, the texture stays empty but is still
    // kept.
    if (void* block = fontTexture->Lock()) {
        memcpy(block, texels, static_cast<size_t>(fontWidth) * static_cast<size_t>(fontHeight) * 4);
        fontTexture->Unlock(true);
    }
    delete[] texels;
}

void Graphics_d3d11::_Create2DBuffers()
{
    // The vertex buffers are dynamic because DrawRect and DrawText rewrite them on every call.
    quadBuffer.reset(CreateBuffer(quadVertexLayout, sizeof(QuadVertex), RECT_QUAD_CORNERS, true));
    quadIndexBuffer.reset(CreateIndexBuffer(INDEX_16, RECT_QUAD_INDICES, true));
    // The index lists never change, so the quad and text indices are written once here.
    if (void* indices = quadIndexBuffer->Lock()) {
        memcpy(indices, rectQuadIndices, sizeof(rectQuadIndices));
        quadIndexBuffer->Unlock();
    }
    textBuffer.reset(CreateBuffer(textVertexLayout, sizeof(TextVertex), TEXT_MAX_VERTICES, true));
    textIndexBuffer.reset(CreateIndexBuffer(INDEX_16, TEXT_MAX_INDICES, true));
    if (void* indices = textIndexBuffer->Lock()) {
        FillTextQuadIndices(static_cast<uint16_t*>(indices), TEXT_MAX_QUADS);
        textIndexBuffer->Unlock();
    }
    // Both unit flags start clear, so the first default program choice depends only on the buffer.
    textureOnUnit[0] = false;
    textureOnUnit[1] = false;
}

Graphics_d3d11::~Graphics_d3d11()
{
    // A DXGI swap chain must leave fullscreen before it is released.
    if (swapChain)
        swapChain->SetFullscreenState(FALSE, nullptr);
    // Engine objects that hold a pointer to this device are destroyed first, while the device and
    // context they use still exist.
    quadBuffer.reset();
    quadIndexBuffer.reset();
    textBuffer.reset();
    textIndexBuffer.reset();
    fontTexture.reset();
    singleProgram.reset();
    singleColourProgram.reset();
    doubleProgram.reset();
    rasterState.Reset();
    depthOnState.Reset();
    depthOffState.Reset();
    pointSampler.Reset();
    linearSampler.Reset();
    swapChain.Reset();
    depthView.Reset();
    backBufferView.Reset();
    device.Reset();
    context.Reset();
}

int Graphics_d3d11::GetWidth()
{
    return static_cast<int>(width);
}

int Graphics_d3d11::GetHeight()
{
    return static_cast<int>(height);
}

void Graphics_d3d11::Clear(bool colour, bool depth)
{
    // The built-in programs are created on the first Clear only; SetShader(nullptr) then returns
    // to default selection, so any program the caller set is dropped on every Clear.
    _CreateDefaultShaders();
    SetShader(nullptr);
    if (colour && backBufferView)
        context->ClearRenderTargetView(backBufferView.Get(), CLEAR_COLOUR);
    if (depth && depthView)
        context->ClearDepthStencilView(depthView.Get(), D3D11_CLEAR_DEPTH, 1.0f, 0);
}

void Graphics_d3d11::End3D() {}

void Graphics_d3d11::Present()
{
    // A sync interval of 1 waits for one vertical blank, while 0 presents at once.
    if (swapChain)
        swapChain->Present(window && window->IsVSync() ? 1 : 0, 0);
}

void Graphics_d3d11::SetFont(Texture* font)
{
    // The texture already held stays: deleting it would leave the device holding a freed one.
    if (font == fontTexture.get())
        return;
    // The device takes ownership of the new font and deletes the previous one.
    fontTexture.reset(font);
}

void Graphics_d3d11::_BindDepthState(bool depthTest)
{
    if (context)
        context->OMSetDepthStencilState(depthTest ? depthOnState.Get() : depthOffState.Get(), 1);
}

void Graphics_d3d11::Set3D(braxVector eye, braxVector target, braxVector up, float fov, bool depthTest)
{
    // f is the cotangent of half the field of view in radians; a fov of pi/2 gives tan(pi/4) = 1,
    // so f = 1.
    const float f = 1.0f / std::tan(fov / 2.0f);
    projection = PerspectiveProjection(f, width / height, DEPTH_SCALE, DEPTH_OFFSET, -1.0f);
    view = LookAtView(eye, target, up);
    // Model-view is the view alone until SetModelMatrix supplies a model matrix.
    modelView = view;
    _BindDepthState(depthTest);
    _PrepareShader();
}

void Graphics_d3d11::Set2D(float right, float bottom)
{
    // The scales are two over the target size, e.g. 2/800 = 0.0025 for an 800-pixel width, so 800
    // units span the two units of clip space.
    projection = OrthographicProjection(2.0f / right, -1.0f, 2.0f / bottom, -1.0f, 1.0f, 0.0f);
    view = Matrix4();
    modelView = Matrix4();
    // 2D drawing never depth-tests.
    _BindDepthState(false);
    _PrepareShader();
}

void Graphics_d3d11::SetModelMatrix(Matrix4 model)
{
    // Set2D and Set3D reset modelView to the view, so a model matrix has to be set again after
    // either of them.
    modelView = view.Multiply(model);
    _PrepareShader();
}

Texture* Graphics_d3d11::CreateTexture(int type, int textureWidth, int textureHeight, const void* texels,
                                       bool renderTarget)
{
    // Anything but TEXTURE_2D yields null, which callers must check for.
    if (type != TEXTURE_2D) {
        Log("braxGraphics::CreateTexture() : (Direct3D11 Warning) Only 2D Textures supported!");
        return nullptr;
    }
    return new Texture_d3d11(this, type, textureWidth, textureHeight, texels, renderTarget);
}

bool Graphics_d3d11::SetTexture(int type, int unit, Texture* texture)
{
    // The device keeps its per-unit flags, and the programs their textures, on units 0 and 1 only.
    if (unit != 0 && unit != 1) {
        Log("braxGraphics::SetTexture() : (Direct3D11 Warning) Invalid texture unit " + IntToString(unit) + "!");
        return false;
    }
    // A null texture clears the flag but leaves the previous view bound on the unit.
    if (texture && context) {
        ID3D11ShaderResourceView* view = static_cast<Texture_d3d11*>(texture)->GetShaderView();
        context->PSSetShaderResources(static_cast<UINT>(unit), 1, &view);
    }
    textureOnUnit[unit] = texture != nullptr;
    // The changed flag may pick a different built-in program.
    _SelectDefaultShader();
    return true;
}

bool Graphics_d3d11::SetRenderTarget(int type, Texture* texture)
{
    Texture_d3d11* target = static_cast<Texture_d3d11*>(texture);
    if (context) {
        // A null texture, or one that is not a render target, sends drawing back to the back
        // buffer; the shared depth view is kept in both cases.
        ID3D11RenderTargetView* view =
            target && target->IsRenderTarget() ? target->GetRenderTargetView() : backBufferView.Get();
        context->OMSetRenderTargets(1, &view, depthView.Get());
    }
    return target && !target->IsRenderTarget();
}

Buffer* Graphics_d3d11::CreateBuffer(const VertexElement* layout, int stride, int count, bool dynamic)
{
    // The size is stride times count, e.g. a stride of 20 with 4 vertices gives an 80-byte buffer.
    if (stride <= 0 || count <= 0)
        return nullptr;
    Buffer_d3d11* buffer = new Buffer_d3d11(this, stride * count, stride, dynamic);
    buffer->SetFormat(layout);
    return buffer;
}

bool Graphics_d3d11::SetBuffer(Buffer* buffer)
{
    Buffer_d3d11* vertices = static_cast<Buffer_d3d11*>(buffer);
    // Rebinding the buffer already bound does nothing, so there is no upload and no stride
    // refresh.
    if (vertices == boundBuffer)
        return true;
    boundBuffer = vertices;
    if (!vertices) {
        bufferHasColour = false;
        return true;
    }
    // Pending CPU data is sent before binding, and the colour flag is read for default program
    // selection.
    vertices->_Upload();
    bufferHasColour = vertices->HasColour();
    if (context) {
        ID3D11Buffer* deviceBuffer = vertices->GetDeviceBuffer();
        const UINT stride = static_cast<UINT>(vertices->GetStride());
        const UINT offset = 0;
        context->IASetVertexBuffers(0, 1, &deviceBuffer, &stride, &offset);
    }
    _SelectDefaultShader();
    return true;
}

IndexBuffer* Graphics_d3d11::CreateIndexBuffer(int type, int count, bool dynamic)
{
    if (count <= 0)
        return nullptr;
    // Two bytes per index for INDEX_16 and four for any other type, e.g. 6 INDEX_16 indices take
    // 12 bytes.
    return new IndexBuffer_d3d11(this, count * (type == INDEX_16 ? 2 : 4), type, dynamic);
}

bool Graphics_d3d11::SetIndexBuffer(IndexBuffer* buffer)
{
    if (!buffer) {
        // Later draws fall back to non-indexed Draw; the old index buffer stays bound on the
        // device.
        indexed = false;
        return true;
    }
    DXGI_FORMAT format;
    switch (buffer->GetType()) {
    case INDEX_16: format = DXGI_FORMAT_R16_UINT; break;
    case INDEX_32: format = DXGI_FORMAT_R32_UINT; break;
    default:
        Log("braxGraphics::SetIndexBuffer() : Unrecognized type!");
        return false;
    }
    indexFormat = format;
    if (context)
        context->IASetIndexBuffer(static_cast<IndexBuffer_d3d11*>(buffer)->GetDeviceBuffer(), indexFormat, 0);
    indexed = true;
    return true;
}

Shader* Graphics_d3d11::CreateShader()
{
    return new Shader_d3d11(this);
}

Shader* Graphics_d3d11::LoadShader(const std::string& vertexFile, const std::string& pixelFile)
{
    Shader_d3d11* shader = new Shader_d3d11(this);
    // Both stages are loaded and Finalize runs whether or not a stage loaded.
    shader->Load(SHADER_VERTEX, vertexFile);
    shader->Load(SHADER_PIXEL, pixelFile);
    shader->Finalize();
    return shader;
}

void Graphics_d3d11::_BindShaderStages(Shader_d3d11* shader)
{
    if (!context)
        return;
    context->VSSetShader(shader->GetVertexShader(), nullptr, 0);
    context->PSSetShader(shader->GetPixelShader(), nullptr, 0);
}

bool Graphics_d3d11::SetShader(Shader* shader)
{
    // A null shader hands control back to the built-in programs.
    if (!shader) {
        boundShader = nullptr;
        defaultsActive = true;
        _SelectDefaultShader();
        return true;
    }
    boundShader = static_cast<Shader_d3d11*>(shader);
    // With defaultsActive false, _SelectDefaultShader no longer replaces this program when buffers
    // or textures change.
    defaultsActive = false;
    // Uniforms and the input layout are set before the stages are bound.
    _PrepareShader();
    _BindShaderStages(boundShader);
    return true;
}

void Graphics_d3d11::_PrepareShader()
{
    // With no program there is no input signature to build a layout from, so nothing is set.
    if (!boundShader)
        return;
    // A negative position means the program has no such uniform.
    if (boundShader->GetProjectionPosition() >= 0)
        boundShader->SetUniform(boundShader->GetProjectionPosition(), projection.m);
    if (boundShader->GetModelViewPosition() >= 0)
        boundShader->SetUniform(boundShader->GetModelViewPosition(), modelView.m);
    if (boundBuffer && context)
        context->IASetInputLayout(boundBuffer->_GetInputLayout(boundShader));
}

void Graphics_d3d11::_SelectDefaultShader()
{
    if (!defaultsActive)
        return;
    Shader_d3d11* candidate = nullptr;
    // A coloured buffer with only unit 0 textured picks the single-colour program.
    switch (SelectDefaultProgram(bufferHasColour, textureOnUnit[0], textureOnUnit[1])) {
    case DEFAULT_PROGRAM_SINGLE: candidate = singleProgram.get(); break;
    case DEFAULT_PROGRAM_SINGLE_COLOUR: candidate = singleColourProgram.get(); break;
    case DEFAULT_PROGRAM_DOUBLE: candidate = doubleProgram.get(); break;
    }
    // An unchanged choice means no rebinding.
    if (candidate == boundShader)
        return;
    boundShader = candidate;
    // Before Clear has created the built-in programs the candidate is null, which leaves no
    // program bound.
    if (!candidate)
        return;
    _PrepareShader();
    _BindShaderStages(candidate);
}

bool Graphics_d3d11::Draw(int polygonType, int start, int count)
{
    // Point sprites are declined without a message; any other type except triangles is logged.
    if (polygonType == POLYGON_POINTSPRITES)
        return false;
    if (polygonType != POLYGON_TRIANGLES) {
        Log("braxGraphics::Draw() : (Direct3D11 Warning) Invalid Polygon Type!");
        return false;
    }
    _PrepareShader();
    // Constant buffers are refreshed before the range check below, so even a draw rejected for a
    // negative start or count still sends the uniforms.
    if (boundShader)
        boundShader->_UpdateConstantBuffers();
    if (count < 0 || start < 0)
        return false;
    // Without a context the draw counts as done.
    if (!context)
        return true;
    context->IASetPrimitiveTopology(D3D11_PRIMITIVE_TOPOLOGY_TRIANGLELIST);
    // count is in triangles, so 3 * count indices or vertices are drawn from start; count 2 draws
    // 6.
    if (indexed)
        context->DrawIndexed(static_cast<UINT>(3 * count), static_cast<UINT>(start), 0);
    else
        context->Draw(static_cast<UINT>(3 * count), static_cast<UINT>(start));
    return true;
}

bool Graphics_d3d11::DrawRect(Texture* texture, float x, float y, float w, float h, float uLeft, float uRight,
                              float vTop, float vBottom)
{
    if (!texture || !quadBuffer || !quadIndexBuffer)
        return true;
    // Lock hands out the CPU copy, which is filled here and uploaded by Unlock.
    FillRectQuad(static_cast<QuadVertex*>(quadBuffer->Lock()), x, y, w, h, uLeft, uRight, vTop, vBottom);
    quadBuffer->Unlock();
    // Only unit 0 takes part: a texture left on unit 1 must not pick the two-texture program.
    SetTexture(TEXTURE_2D, 1, nullptr);
    SetTexture(TEXTURE_2D, 0, texture);
    // Binding the buffer after the textures lets the final default program choice see both the
    // texture flags and the quad layout.
    SetBuffer(quadBuffer.get());
    SetIndexBuffer(quadIndexBuffer.get());
    Draw(POLYGON_TRIANGLES, 0, 2);
    // State is cleared afterwards so later draws do not inherit the quad's texture, indices or
    // buffer.
    SetTexture(TEXTURE_2D, 0, nullptr);
    SetIndexBuffer(nullptr);
    SetBuffer(nullptr);
    return true;
}

bool Graphics_d3d11::DrawText(const std::string& text, float x, float y, braxVector colour, int alignment)
{
    if (!fontTexture || !textBuffer || !textIndexBuffer)
        return true;
    // The vertex count returned by BuildTextQuads sets the triangle count of the draw below.
    const int vertices =
        BuildTextQuads(text, x, y, 1.0f, colour, alignment, static_cast<TextVertex*>(textBuffer->Lock()));
    textBuffer->Unlock();
    // As in DrawRect, unit 1 is cleared so the font draws with a single-texture program.
    SetTexture(TEXTURE_2D, 1, nullptr);
    SetTexture(TEXTURE_2D, 0, fontTexture.get());
    SetBuffer(textBuffer.get());
    SetIndexBuffer(textIndexBuffer.get());
    Draw(POLYGON_TRIANGLES, 0, vertices / 2); // two triangles for each glyph's four vertices
    SetTexture(TEXTURE_2D, 0, nullptr);
    SetIndexBuffer(nullptr);
    SetBuffer(nullptr);
    return true;
}

int Graphics_d3d11::GetCapabilities()
{
    // A fixed capability set taken from the shared device defaults.
    return SHADER_DEVICE_CAPABILITIES;
}

} // namespace braxGame
