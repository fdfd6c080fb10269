#include "OrvanCAD/core/cuda/ValidateKernel.h"

#include <cuda_runtime.h>

__global__ void ValidateKernel(int *count, int n)
{
    const int index = blockIdx.x * blockDim.x + threadIdx.x;
    if (index <= n - 1)
        atomicAdd(count, 1);
}

extern "C" const char *praxolite_cuda_run_validate_kernel(int blocks, int threads, int n, int *count)
{
    int *device = nullptr;
    const int zero = 0;
    cudaMalloc(reinterpret_cast<void **>(&device), sizeof(int));
    cudaMemcpy(device, &zero, sizeof(int), cudaMemcpyHostToDevice);
    ValidateKernel<<<dim3(blocks, 1, 1), dim3(threads, 1, 1)>>>(device, n);
    const cudaError_t error = cudaGetLastError();
    if (error == cudaSuccess)
        cudaMemcpy(count, device, sizeof(int), cudaMemcpyDeviceToHost);
    cudaFree(device);
    return error == cudaSuccess ? nullptr : cudaGetErrorString(error);
}
